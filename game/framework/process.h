#pragma once
// Process: a multi-step job that runs as a timed routine on a host object of its own
// ("Process_<TypeName>" with a ProcessFlowComponent), so its routines stop when that host is
// deactivated or destroyed, and logs show which process did what.
//
//   auto drop = Zestkit::Data::Process::New<CoinDrop>();   // logs Process::Initializing::CoinDrop
//   drop->Perform();                                      // Performing, Step(), Finished
//
// Processes are shared objects: a running Perform keeps its process alive until it ends.
#include <memory>

#include "engine/async/routine.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace Zestkit::Components {

// The host on which a process runs its routines; it has no script of its own.
class ProcessFlowComponent : public engine::Script {};

}  // namespace Zestkit::Components

namespace Zestkit::Data {

class Process : public std::enable_shared_from_this<Process> {
 public:
  virtual ~Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  template <class T>
  static std::shared_ptr<T> New() {
    static_assert(std::is_base_of_v<Process, T>);
    std::shared_ptr<T> process = std::make_shared<T>();
    process->flow();  // the host exists from construction on
    process->LogInitializing();
    process->Initialize();
    return process;
  }

  virtual void Initialize() {}
  // The process's work.
  virtual engine::Routine Step() = 0;

  // Starts Perform's routine on the host; an empty handle when the host is gone.
  engine::RoutineHandle Perform();
  // Starts any routine on the host.
  engine::RoutineHandle Run(engine::Routine routine);

  // The host component (null once its object was destroyed).
  Components::ProcessFlowComponent* flow();

 protected:
  Process() = default;

 private:
  void LogInitializing();
  static engine::Routine PerformRoutine(std::shared_ptr<Process> self);

  engine::Ref<Components::ProcessFlowComponent> _flow;
  bool m_hostMade = false;
};

}  // namespace Zestkit::Data
