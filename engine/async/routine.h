#pragma once
// Routine: a timed coroutine run by the runtime on a host Script (or on no host through
// AsTask). A routine awaits one of
//   NextFrame{}                 the routine pass of the next frame;
//   Wait{s}           s seconds of scaled game time (never while timeScale is 0);
//   WaitRealtime{s}   s seconds of real time (also while paused);
//   NextPhysicsStep{}        the end of the next fixed step;
//   Until{pred}             the first routine pass, from the next frame on, where pred() holds;
//   a Routine                   a nested routine, started at once; the caller goes on when it ends;
//   a RoutineHandle             another started routine, until it ends or is stopped.
// Waits are first checked on the frame after the one they were issued in. A hosted routine stops
// (its frames are destroyed, locals' destructors run) when the host is disabled, deactivated or
// destroyed, or on StopRoutine/StopAllRoutines. An exception that leaves a routine is logged and
// ends that routine.
#include <exception>
#include <functional>
#include <memory>
#include "engine/core/std_compat.h"

#include "engine/async/task.h"

namespace engine {

class Script;

struct NextFrame {};
struct Wait {
  float seconds = 0.0f;  // seconds of game time
};
struct WaitRealtime {
  float seconds = 0.0f;  // seconds of real time
};
struct NextPhysicsStep {};
struct Until {
  std::function<bool()> predicate;
};

class Routine;
class RoutineHandle;

namespace async::detail {

struct RoutineRunner;
class RoutinePromise;

enum class WaitKind { NextFrame, Seconds, Realtime, Fixed, Until, Other };

struct WaitRequest {
  WaitKind kind = WaitKind::NextFrame;
  double remaining = 0.0;  // seconds, for Seconds and Realtime
  std::function<bool()> predicate;
  std::weak_ptr<RoutineRunner> other;
};

void SuspendRoutine(std::coroutine_handle<RoutinePromise> handle, WaitRequest request);

struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> handle) { SuspendRoutine(handle, std::move(request)); }
  void await_resume() const noexcept {}
};

}  // namespace async::detail

// A routine not started yet; it owns its coroutine frame until StartRoutine or AsTask takes it.
class Routine {
 public:
  using promise_type = async::detail::RoutinePromise;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : m_handle(handle) {}
  Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool valid() const { return static_cast<bool>(m_handle); }
  Handle handle() const { return m_handle; }
  Handle Release() { return std::exchange(m_handle, {}); }

 private:
  void Destroy() {
    if (m_handle) std::exchange(m_handle, {}).destroy();
  }
  Handle m_handle;
};

// Weak reference to a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<async::detail::RoutineRunner> runner) : m_runner(std::move(runner)) {}

  // True until the routine has ended or was stopped.
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  const std::weak_ptr<async::detail::RoutineRunner>& runner() const { return m_runner; }

 private:
  std::weak_ptr<async::detail::RoutineRunner> m_runner;
};

namespace async::detail {

class RoutinePromise {
 public:
  RoutinePromise() { FrameCreated(); }
  ~RoutinePromise() { FrameDestroyed(); }
  RoutinePromise(const RoutinePromise&) = delete;
  RoutinePromise& operator=(const RoutinePromise&) = delete;

  Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    // A nested routine hands control straight back to its caller; the outermost one returns to
    // whoever resumed it, which then sees the routine done.
    std::coroutine_handle<> await_suspend(Routine::Handle self) noexcept {
      std::coroutine_handle<> parent = self.promise().parent;
      return parent ? parent : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }

  WaitAwaiter await_transform(NextFrame) { return {WaitRequest{WaitKind::NextFrame, 0.0, {}, {}}}; }
  WaitAwaiter await_transform(Wait w) { return {WaitRequest{WaitKind::Seconds, w.seconds, {}, {}}}; }
  WaitAwaiter await_transform(WaitRealtime w) { return {WaitRequest{WaitKind::Realtime, w.seconds, {}, {}}}; }
  WaitAwaiter await_transform(NextPhysicsStep) { return {WaitRequest{WaitKind::Fixed, 0.0, {}, {}}}; }
  WaitAwaiter await_transform(Until w) { return {WaitRequest{WaitKind::Until, 0.0, std::move(w.predicate), {}}}; }

  struct OtherAwaiter {
    RoutineHandle other;
    bool await_ready() const { return !other.IsRunning(); }
    void await_suspend(Routine::Handle self) {
      SuspendRoutine(self, WaitRequest{WaitKind::Other, 0.0, {}, other.runner()});
    }
    void await_resume() const noexcept {}
  };
  OtherAwaiter await_transform(RoutineHandle other) { return {std::move(other)}; }

  struct NestedAwaiter {
    Routine child;  // owns the nested frame for as long as the caller waits
    bool await_ready() const noexcept { return !child.valid(); }
    std::coroutine_handle<> await_suspend(Routine::Handle self) {
      RoutinePromise& p = child.handle().promise();
      p.runner = self.promise().runner;
      p.parent = self;
      return child.handle();
    }
    void await_resume() const {
      if (child.valid() && child.handle().promise().error) std::rethrow_exception(child.handle().promise().error);
    }
  };
  NestedAwaiter await_transform(Routine child) { return {std::move(child)}; }

  RoutineRunner* runner = nullptr;
  std::coroutine_handle<> parent;
  std::exception_ptr error;
};

}  // namespace async::detail

// Runs a routine with no host (it ends only by finishing or with Runtime::Reset) and returns a
// task that completes when it ends.
Task<> AsTask(Routine routine);
// Runs a routine on `host`; when the host stops it, the task is abandoned (never completes, and
// its awaiters are destroyed) like any flow whose scene went away. A host that is inactive or
// disabled at the call gives an abandoned task at once, with a warning.
Task<> AsTask(Script& host, Routine routine);

namespace async {
// Routines started and not yet ended, hosted or not.
int RunningRoutineCount();
}  // namespace async

}  // namespace engine
