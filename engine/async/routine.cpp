/*
 * Keeps a list of started routines and resumes each one when its wait is over. Launch registers a
 * routine and runs it at once up to its first await, where SuspendRoutine records the wait and the
 * suspended frame in the runner. RoutinePass and FixedPass then poll those records, and Resume
 * continues the frame. A routine leaves through End, which frees its frames and settles its task,
 * while Compact later drops the ended runner from the list.
 */
#include "engine/async/routine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/component.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {
namespace async::detail {

struct RoutineRunner {
  Ref<Script> host;
  const Script* hostKey = nullptr;  // identity only; never dereferenced
  // Tells a routine started without a host from one whose host is gone: only the latter has this
  // set while `host` tests false.
  bool hosted = false;
  Routine::Handle root;
  Routine::Handle waiting;  // innermost suspended frame, null while running or ended
  WaitRequest wait;
  int issuedFrame = 0;
  long long issuedFixedStep = 0;
  bool running = false;
  bool stopRequested = false;
  bool ended = false;
  std::unique_ptr<CompletionSource<>> completion;
};

namespace {

// The innermost frame of a routine is suspended when waiting; a routine runs at most once
// at a time, and stopping it while it runs is deferred until it next suspends.

struct Routines {
  std::vector<std::shared_ptr<RoutineRunner>> runners;
  long long fixedStep = 0;
  bool hooked = false;
};

Routines& R() {
  static Routines r;
  return r;
}

// The passes walk a snapshot and call this after their loop, so ended runners can stay listed
// until then.
void Compact() {
  auto& list = R().runners;
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return r->ended; }), list.end());
}

// Ends the routine: frees its frames, then completes (or abandons) its task.
void End(RoutineRunner& r, bool finished) {
  // Setting the flag first makes a nested End or Stop, reached from a destructor in the dying
  // frame, return at once.
  if (r.ended) return;
  r.ended = true;
  r.waiting = {};
  Routine::Handle root = std::exchange(r.root, {});
  // The error lives in the root's promise, so it is copied out before the frame is destroyed.
  std::exception_ptr error = root ? root.promise().error : nullptr;
  std::unique_ptr<CompletionSource<>> completion = std::move(r.completion);
  if (error) {
    std::string where = r.hosted && r.host ? " on '" + r.host->sceneObject()->name() + "'" : "";
    Log::Error("Unhandled exception in routine" + where + ": " + Log::Describe(error));
  }
  // Nested routines are owned by the awaiting frame, so destroying the root frees the whole chain.
  // This happens before completion, so locals are gone by the time awaiters are queued.
  if (root) root.destroy();
  if (completion && finished) completion->TrySetResult();
  // A stopped routine's task is dropped here uncompleted, which abandons its awaiters.
}

// `frame` may be a nested routine, yet the end is judged on the root. A routine that finishes in
// the same run in which its stop was requested counts as finished.
void Resume(const std::shared_ptr<RoutineRunner>& r, Routine::Handle frame) {
  r->waiting = {};
  r->running = true;
  frame.resume();
  r->running = false;
  if (r->ended) return;  // the runtime was reset from inside the routine
  if (r->root.done()) {
    End(*r, true);
  } else if (r->stopRequested) {
    End(*r, false);
  }
}

void Stop(RoutineRunner& r) {
  if (r.ended) return;
  if (r.running) {
    r.stopRequested = true;
    return;
  }
  End(r, false);
}

// Waiting on another routine skips the frame check, so it can end within the frame it began.
// Timers count down only from the next frame: 0.5 s issued in frame 10, with steps of 0.25 s,
// leaves 0.25 in frame 11 and 0 in frame 12, which resumes it.
bool Ready(RoutineRunner& r) {
  WaitRequest& w = r.wait;
  if (w.kind == WaitKind::Other) {
    auto other = w.other.lock();
    return !other || other->ended;
  }
  if (Time::frameCount <= r.issuedFrame) return false;
  switch (w.kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: w.remaining -= Time::deltaTime; return w.remaining <= Time::kTimerTolerance;
    case WaitKind::Realtime: w.remaining -= Time::unscaledDeltaTime; return w.remaining <= Time::kTimerTolerance;
    case WaitKind::Until: return !w.predicate || w.predicate();
    default: return false;
  }
}

void RoutinePass() {
  // Resumed code may start routines and grow the list; the copy keeps iteration valid and the
  // runners alive. Routines started during the pass are not visited until a later one.
  std::vector<std::shared_ptr<RoutineRunner>> snapshot = R().runners;
  for (const auto& r : snapshot) {
    if (r->ended || !r->waiting || r->wait.kind == WaitKind::Fixed) continue;
    if (r->hosted && !r->host) {
      Stop(*r);
      continue;
    }
    bool ready = false;
    try {
      ready = Ready(*r);
    } catch (...) {
      // The predicate runs outside the coroutine, so its exception is stored by hand for End to
      // log.
      r->root.promise().error = std::current_exception();
      End(*r, false);
      continue;
    }
    if (ready) Resume(r, r->waiting);
  }
  Compact();
}

void FixedPass() {
  // Raised before the loop: a wait issued at step 4 passes when the count becomes 5, and one
  // issued during this pass records 5 and waits for 6.
  long long step = ++R().fixedStep;
  std::vector<std::shared_ptr<RoutineRunner>> snapshot = R().runners;
  for (const auto& r : snapshot) {
    if (r->ended || !r->waiting || r->wait.kind != WaitKind::Fixed || r->issuedFixedStep >= step) continue;
    if (r->hosted && !r->host) {
      Stop(*r);
      continue;
    }
    Resume(r, r->waiting);
  }
  Compact();
}

// Matches by address alone, so it does not depend on the host reference still being alive.
void StopHostedBy(const Script* host) {
  std::vector<std::shared_ptr<RoutineRunner>> snapshot = R().runners;
  for (const auto& r : snapshot)
    if (r->hosted && r->hostKey == host) Stop(*r);
  Compact();
}

void StopEverything() {
  // Ending one routine can start or stop others from destructors; repeat until none are left.
  while (!R().runners.empty()) {
    std::vector<std::shared_ptr<RoutineRunner>> snapshot = std::move(R().runners);
    R().runners.clear();
    for (const auto& r : snapshot) {
      r->running = false;
      End(*r, false);
    }
  }
  R().fixedStep = 0;
}

// The hooks are added on the first launch and stay registered across resets, since StopEverything
// leaves `hooked` set.
void EnsureHooks() {
  Routines& s = R();
  if (s.hooked) return;
  s.hooked = true;
  Runtime::AddHook(FramePhase::Routines, RoutinePass);
  Runtime::AddHook(FramePhase::FixedAfter, FixedPass);
  Runtime::AddResetHook([](bool) { StopEverything(); });
  Runtime::scriptStopped().Add([](Script* b) { StopHostedBy(b); });
}

std::shared_ptr<RoutineRunner> Launch(Script* host, Routine routine, Task<>* task) {
  EnsureHooks();
  Routine::Handle root = routine.Release();
  if (!root) return nullptr;
  auto r = std::make_shared<RoutineRunner>();
  r->hosted = host != nullptr;
  r->host = host;
  r->hostKey = host;
  r->root = root;
  // The task must be taken before the first Resume, because a routine that ends in that run has
  // its completion source moved out by End.
  if (task) {
    r->completion = std::make_unique<CompletionSource<>>();
    *task = r->completion->Task();
  }
  // Needed before resuming: SuspendRoutine finds the runner through the promise, and nested
  // routines copy the pointer from their caller.
  root.promise().runner = r.get();
  R().runners.push_back(r);
  // The routine may already have ended when this returns; the handle made from the runner then
  // reports not running.
  Resume(r, root);
  return r;
}

}  // namespace

void SuspendRoutine(Routine::Handle handle, WaitRequest request) {
  RoutineRunner* r = handle.promise().runner;
  r->wait = std::move(request);
  r->waiting = handle;
  r->issuedFrame = Time::frameCount;
  r->issuedFixedStep = R().fixedStep;
}

}  // namespace async::detail

bool RoutineHandle::IsRunning() const {
  auto r = m_runner.lock();
  return r && !r->ended;
}

int async::RunningRoutineCount() {
  int n = 0;
  for (const auto& r : detail::R().runners) n += r->ended ? 0 : 1;
  return n;
}

RoutineHandle Script::StartRoutine(Routine routine) {
  if (!isRunning() || isDestroying()) {
    Log::Warning("Routine could not be started because '" + (sceneObject() ? sceneObject()->name() : name()) +
                 "' is inactive or disabled");
    return {};
  }
  return RoutineHandle(async::detail::Launch(this, std::move(routine), nullptr));
}

// A handle to a routine hosted by another script, or by none, is ignored.
void Script::StopRoutine(const RoutineHandle& handle) {
  auto r = handle.runner().lock();
  if (r && r->hosted && r->hostKey == this) async::detail::Stop(*r);
}

void Script::StopAllRoutines() { async::detail::StopHostedBy(this); }

Task<> AsTask(Routine routine) {
  Task<> task;
  // Launch returns null only for an empty routine, which counts as already completed.
  if (!async::detail::Launch(nullptr, std::move(routine), &task)) return Task<>::CompletedTask();
  return task;
}

Task<> AsTask(Script& host, Routine routine) {
  if (!host.isRunning() || host.isDestroying()) {
    Log::Warning("Routine could not be started because '" + host.sceneObject()->name() + "' is inactive or disabled");
    // Destroyed on return without a result, which leaves the returned task abandoned.
    CompletionSource<> dropped;
    return dropped.Task();
  }
  Task<> task;
  if (!async::detail::Launch(&host, std::move(routine), &task)) return Task<>::CompletedTask();
  return task;
}

}  // namespace engine
