#pragma once
// Task<T> and CompletionSource<T>: the awaitable results of the game's long flows.
//
// A Task coroutine starts eagerly and runs until its first suspension. A coroutine that awaits
// an unfinished task is resumed later from the continuation queue (FramePhase::Continuations),
// never inline inside SetResult or inside the completing coroutine, so whoever completes a task
// finishes its own work first.
//
// Lifetime rules a component writer can rely on:
//  - A flow belongs to its owner: a member coroutine of a component belongs to that component, a
//    free coroutine whose first parameter is a component (by reference) to that one. When the
//    owner is destroyed (at once, at the end of the frame or with its scene), the flow is
//    cancelled right after the owner's OnDestroyed, whatever it awaits: its frame is destroyed
//    without resuming (its locals' destructors run while the owner still exists) and its own task
//    never completes. A flow that destroys its own owner while running ends at its next await or
//    co_return instead, without completing.
//  - A suspended coroutine is owned by what it waits on. When a completion source is destroyed
//    uncompleted, or a coroutine frame is destroyed before it finished, the state it feeds is
//    abandoned: every coroutine waiting on it is destroyed without resuming, and so on down the
//    chain. A flow whose scene went away therefore frees itself.
//  - Flows with no owner (lambdas, free coroutines) run until they finish or are abandoned;
//    whatever they capture must outlive them or be held through a Ref.
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>
#include "engine/core/std_compat.h"

#include "engine/runtime/component.h"

namespace engine {

template <class T = void>
class Task;

namespace async {

// Coroutine frames (tasks and routines) alive right now; a leak check for tests.
int LiveFrameCount();
// Continuations queued and not yet run.
int PendingContinuationCount();

namespace detail {

void FrameCreated();
void FrameDestroyed();

class StateBase;
class FlowFrame;

// A suspended awaiter; `frame` is null for coroutines that are not tasks.
struct Waiter {
  std::coroutine_handle<> handle;
  FlowFrame* frame = nullptr;
};

// Queues a suspended coroutine to be resumed at the continuation point of the frame.
void Enqueue(Waiter waiter);

// What the scheduler knows of a task frame: its owner and where it is suspended.
class FlowFrame {
 public:
  enum class Where { Running, Waiting, Queued };

  explicit FlowFrame(std::shared_ptr<ObjectHandle> owner);
  ~FlowFrame();
  void Bind(std::coroutine_handle<> handle) { m_handle = handle; }
  FlowFrame(const FlowFrame&) = delete;
  FlowFrame& operator=(const FlowFrame&) = delete;

  bool cancelled() const { return m_cancelled; }
  bool ownerLost() const { return m_owner && !m_owner->target; }
  // Destroys the frame now when it is suspended; a running frame ends at its next suspension.
  void Cancel();

 private:
  friend class StateBase;
  friend struct Scheduler;
  friend void Enqueue(Waiter waiter);
  std::coroutine_handle<> m_handle;
  std::shared_ptr<ObjectHandle> m_owner;  // null: the flow has no owner
  Where m_where = Where::Running;
  std::weak_ptr<StateBase> m_waitingOn;
  bool m_cancelled = false;
};

// State shared by a task, its producer (completion source or coroutine) and its awaiters.
class StateBase : public std::enable_shared_from_this<StateBase> {
 public:
  StateBase() = default;
  StateBase(const StateBase&) = delete;
  StateBase& operator=(const StateBase&) = delete;
  ~StateBase();

  bool completed() const { return m_completed; }
  bool abandoned() const { return m_abandoned; }
  bool faulted() const { return m_error != nullptr; }
  bool settled() const { return m_completed || m_abandoned; }

  // Takes ownership of a suspended awaiter. An awaiter of an abandoned state is destroyed.
  void AddWaiter(Waiter waiter);
  // Gives a waiting frame back (it is being cancelled).
  void RemoveWaiter(const FlowFrame* frame);
  // Marks the state complete and queues every awaiter.
  void MarkCompleted();
  void Fail(std::exception_ptr error);
  // The producer is gone for good: destroys every awaiter without resuming it.
  void Abandon();
  void RethrowIfFaulted() const;
  void MarkObserved() const { m_observed = true; }

 private:
  std::vector<Waiter> m_waiters;
  std::exception_ptr m_error;
  bool m_completed = false;
  bool m_abandoned = false;
  mutable bool m_observed = false;
};

template <class T>
class State : public StateBase {
 public:
  std::optional<T> value;
};

template <>
class State<void> : public StateBase {};

template <class T>
class TaskPromise;

template <class T>
struct TaskAwaiter {
  std::shared_ptr<State<T>> state;
  FlowFrame* frame = nullptr;  // the awaiting task frame, when it is one

  bool await_ready() const {
    if (!state) throw std::logic_error("awaiting an empty task");
    // A cancelled frame suspends so that it can be destroyed.
    return state->completed() && !(frame && frame->cancelled());
  }
  void await_suspend(std::coroutine_handle<> handle) {
    // The frame (and this awaiter with it) may be destroyed inside AddWaiter: keep the state
    // alive on this stack instead.
    std::shared_ptr<State<T>> keep = state;
    FlowFrame* f = frame;
    if (f && f->cancelled()) {
      handle.destroy();
      return;
    }
    keep->AddWaiter({handle, f});
  }
  decltype(auto) await_resume() const {
    state->MarkObserved();
    state->RethrowIfFaulted();
    if constexpr (!std::is_void_v<T>) return T(*state->value);
  }
};

template <class U>
struct IsTask : std::false_type {};
template <class U>
struct IsTask<Task<U>> : std::true_type {};

// The owner of a flow from its coroutine's first argument (the object of a member coroutine).
template <class First>
std::shared_ptr<ObjectHandle> OwnerOf(First& first) {
  if constexpr (std::is_base_of_v<Component, std::remove_cv_t<First>>)
    return static_cast<const Object&>(first).handle();
  else
    return nullptr;
}

template <class T>
class TaskPromiseBase {
 public:
  TaskPromiseBase() : TaskPromiseBase(nullptr) {}
  template <class First, class... Rest>
  explicit TaskPromiseBase(First& first, Rest&...) : TaskPromiseBase(OwnerOf(first)) {}
  ~TaskPromiseBase() {
    // Destroyed before it finished (cancelled, or its awaited source went away): nobody will
    // complete it.
    if (!m_state->settled()) m_state->Abandon();
    FrameDestroyed();
  }
  TaskPromiseBase(const TaskPromiseBase&) = delete;
  TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;

  Task<T> get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() {
    if (!m_frame.cancelled()) m_state->Fail(std::current_exception());
  }

  template <class U>
  TaskAwaiter<U> await_transform(const Task<U>& task) {
    return {task.m_state, &m_frame};
  }
  template <class A>
  requires(!IsTask<std::remove_cvref_t<A>>::value) A && await_transform(A&& awaitable) {
    return std::forward<A>(awaitable);
  }

 protected:
  explicit TaskPromiseBase(std::shared_ptr<ObjectHandle> owner)
      : m_state(std::make_shared<State<T>>()), m_frame(std::move(owner)) {
    FrameCreated();
  }
  // A cancelled flow ends without completing its task.
  bool mayComplete() const { return !m_frame.cancelled(); }

  std::shared_ptr<State<T>> m_state;
  FlowFrame m_frame;
};

template <class T>
class TaskPromise : public TaskPromiseBase<T> {
 public:
  using TaskPromiseBase<T>::TaskPromiseBase;
  template <class U>
  void return_value(U&& value) {
    if (!this->mayComplete()) return;
    this->m_state->value.emplace(std::forward<U>(value));
    this->m_state->MarkCompleted();
  }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
 public:
  using TaskPromiseBase<void>::TaskPromiseBase;
  void return_void() {
    if (mayComplete()) m_state->MarkCompleted();
  }
};

}  // namespace detail
}  // namespace async

// An awaitable result. Copies share one state; dropping every copy does not stop the work.
// Every awaiter receives a copy of the result, so T must be copyable.
template <class T>
class Task {
 public:
  using promise_type = async::detail::TaskPromise<T>;

  Task() = default;
  explicit Task(std::shared_ptr<async::detail::State<T>> state) : m_state(std::move(state)) {}

  bool valid() const { return m_state != nullptr; }
  bool IsCompleted() const { return m_state && m_state->completed(); }
  bool IsFaulted() const {
    if (!m_state || !m_state->faulted()) return false;
    m_state->MarkObserved();
    return true;
  }
  bool IsCompletedSuccessfully() const { return IsCompleted() && !m_state->faulted(); }
  // True once the producer went away without completing: the task never completes.
  bool IsAbandoned() const { return m_state && m_state->abandoned(); }

  // The result of a completed task; rethrows its exception. Throws std::logic_error before then.
  decltype(auto) Result() const {
    if (!IsCompleted()) throw std::logic_error("the task has not completed");
    m_state->MarkObserved();
    m_state->RethrowIfFaulted();
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*m_state->value);
  }

  async::detail::TaskAwaiter<T> operator co_await() const { return {m_state, nullptr}; }

  template <class U = T>
  requires(!std::is_void_v<U>) static Task FromResult(U value) {
    auto state = std::make_shared<async::detail::State<T>>();
    state->value.emplace(std::move(value));
    state->MarkCompleted();
    return Task(std::move(state));
  }
  static Task CompletedTask() requires std::is_void_v<T> {
    auto state = std::make_shared<async::detail::State<void>>();
    state->MarkCompleted();
    return Task(std::move(state));
  }

 private:
  template <class>
  friend class async::detail::TaskPromiseBase;
  std::shared_ptr<async::detail::State<T>> m_state;
};

template <class T>
Task<T> async::detail::TaskPromiseBase<T>::get_return_object() {
  m_frame.Bind(std::coroutine_handle<TaskPromise<T>>::from_promise(static_cast<TaskPromise<T>&>(*this)));
  return Task<T>(m_state);
}

namespace async::detail {

template <class T>
class CompletionSourceBase {
 public:
  CompletionSourceBase() : m_state(std::make_shared<State<T>>()) {}
  ~CompletionSourceBase() { Release(); }
  CompletionSourceBase(const CompletionSourceBase&) = delete;
  CompletionSourceBase& operator=(const CompletionSourceBase&) = delete;
  CompletionSourceBase(CompletionSourceBase&& other) noexcept : m_state(std::move(other.m_state)) {}
  // Replacing an uncompleted source abandons it, like destroying it.
  CompletionSourceBase& operator=(CompletionSourceBase&& other) noexcept {
    if (this != &other) {
      Release();
      m_state = std::move(other.m_state);
    }
    return *this;
  }

  engine::Task<T> Task() const {
    if (!m_state) throw std::logic_error("the completion source was moved from");
    return engine::Task<T>(m_state);
  }
  bool IsCompleted() const { return m_state && m_state->completed(); }

  bool TrySetException(std::exception_ptr error) {
    if (!m_state || m_state->settled()) return false;
    m_state->Fail(std::move(error));
    return true;
  }
  void SetException(std::exception_ptr error) {
    if (!TrySetException(std::move(error))) throw std::logic_error("the task was already completed");
  }

 protected:
  void Release() {
    std::shared_ptr<State<T>> state = std::move(m_state);
    if (state && !state->settled()) state->Abandon();
  }
  std::shared_ptr<State<T>> m_state;
};

}  // namespace async::detail

// The producer side of a Task: complete it exactly once with SetResult (throws when already
// completed) or TrySetResult (returns false instead). Destroying it uncompleted abandons the task.
template <class T = void>
class CompletionSource : public async::detail::CompletionSourceBase<T> {
 public:
  CompletionSource() = default;
  CompletionSource(CompletionSource&&) noexcept = default;
  CompletionSource& operator=(CompletionSource&&) noexcept = default;

  bool TrySetResult(T value) {
    if (!this->m_state || this->m_state->settled()) return false;
    this->m_state->value.emplace(std::move(value));
    this->m_state->MarkCompleted();
    return true;
  }
  void SetResult(T value) {
    if (!TrySetResult(std::move(value))) throw std::logic_error("the task was already completed");
  }
};

template <>
class CompletionSource<void> : public async::detail::CompletionSourceBase<void> {
 public:
  CompletionSource() = default;
  CompletionSource(CompletionSource&&) noexcept = default;
  CompletionSource& operator=(CompletionSource&&) noexcept = default;

  bool TrySetResult() {
    if (!m_state || m_state->settled()) return false;
    m_state->MarkCompleted();
    return true;
  }
  void SetResult() {
    if (!TrySetResult()) throw std::logic_error("the task was already completed");
  }
};

}  // namespace engine
