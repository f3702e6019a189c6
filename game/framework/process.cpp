/*
 * Runs a process's Step as a routine on a host object that is created once. Perform wraps Step in
 * a logging routine, and both routines start through Run, which gets the host from flow.
 */
#include "game/framework/process.h"

#include "engine/core/log.h"
#include "engine/runtime/scene_object.h"
#include "game/framework/type_name.h"

namespace Zestkit::Data {

Components::ProcessFlowComponent* Process::flow() {
  // Made on first use after construction: the dynamic type's name is not known inside the base
  // class constructor.
  if (!m_hostMade) {
    // Never cleared, so a destroyed host is not replaced: flow then returns null and Run logs an
    // error.
    m_hostMade = true;
    engine::SceneObject* host = engine::SceneObject::Create("Process_" + TypeNameOf(*this));
    _flow = host->Add<Components::ProcessFlowComponent>();
  }
  return _flow.get();
}

void Process::LogInitializing() { engine::Log::Info("Process::Initializing::" + TypeNameOf(*this)); }

// shared_from_this requires that a shared_ptr already owns the process, as it does after New.
engine::RoutineHandle Process::Perform() { return Run(PerformRoutine(shared_from_this())); }

engine::RoutineHandle Process::Run(engine::Routine routine) {
  Components::ProcessFlowComponent* host = flow();
  if (!host) {
    engine::Log::Error("Process::" + TypeNameOf(*this) + "::host is gone");
    return {};
  }
  return host->StartRoutine(std::move(routine));
}

engine::Routine Process::PerformRoutine(std::shared_ptr<Process> self) {
  const std::string name = TypeNameOf(*self);
  engine::Log::Info("Process::Performing::" + name);
  // Step is a second routine on the same host; awaiting its handle holds back the Finished line.
  engine::RoutineHandle step = self->Run(self->Step());
  co_await step;
  engine::Log::Info("Process::Finished::" + name);
}

}  // namespace Zestkit::Data
