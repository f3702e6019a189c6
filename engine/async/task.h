#pragma once
// Task<T> and CompletionSource<T>: the awaitable results of the game's long flows.
//
// A Task coroutine starts eagerly and runs until its first suspension. A coroutine that awaits
// an unfinished task is resumed later from the continuation queue (FramePhase::Continuations),
// never inline inside SetResult or inside the completing coroutine, so whoever completes a task
// finishes its own work first.
//
// Ownership: a suspended coroutine is owned by what it waits on. When a completion source is
// destroyed uncompleted, or a coroutine frame is destroyed before it finished, the state it feeds
// is abandoned: every coroutine waiting on it is destroyed without resuming (its locals'
// destructors run), and so on down the chain. A flow whose scene went away therefore frees itself.
#include "engine/core/std_compat.h"
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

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
// Queues a suspended coroutine to be resumed at the continuation point of the frame.
void Enqueue(std::coroutine_handle<> handle);

// State shared by a task, its producer (completion source or coroutine) and its awaiters.
class StateBase {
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
  void AddWaiter(std::coroutine_handle<> handle);
  // Marks the state complete and queues every awaiter.
  void MarkCompleted();
  void Fail(std::exception_ptr error);
  // The producer is gone for good: destroys every awaiter without resuming it.
  void Abandon();
  void RethrowIfFaulted() const;
  void MarkObserved() const { m_observed = true; }

 private:
  std::vector<std::coroutine_handle<>> m_waiters;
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
struct TaskAwaiter {
  std::shared_ptr<State<T>> state;

  bool await_ready() const {
    if (!state) throw std::logic_error("awaiting an empty task");
    return state->completed();
  }
  void await_suspend(std::coroutine_handle<> handle) {
    // The frame (and this awaiter with it) may be destroyed inside AddWaiter: keep the state
    // alive on this stack instead.
    std::shared_ptr<State<T>> keep = state;
    keep->AddWaiter(handle);
  }
  decltype(auto) await_resume() const {
    state->MarkObserved();
    state->RethrowIfFaulted();
    if constexpr (!std::is_void_v<T>) return T(*state->value);
  }
};

template <class T>
class TaskPromiseBase {
 public:
  TaskPromiseBase() : m_state(std::make_shared<State<T>>()) { FrameCreated(); }
  ~TaskPromiseBase() {
    // Destroyed before it finished (its awaited source went away): nobody will complete it.
    if (!m_state->settled()) m_state->Abandon();
    FrameDestroyed();
  }
  TaskPromiseBase(const TaskPromiseBase&) = delete;
  TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;

  Task<T> get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() { m_state->Fail(std::current_exception()); }

 protected:
  std::shared_ptr<State<T>> m_state;
};

template <class T>
class TaskPromise : public TaskPromiseBase<T> {
 public:
  template <class U>
  void return_value(U&& value) {
    this->m_state->value.emplace(std::forward<U>(value));
    this->m_state->MarkCompleted();
  }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
 public:
  void return_void() { m_state->MarkCompleted(); }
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

  async::detail::TaskAwaiter<T> operator co_await() const { return {m_state}; }

  template <class U = T>
    requires(!std::is_void_v<U>)
  static Task FromResult(U value) {
    auto state = std::make_shared<async::detail::State<T>>();
    state->value.emplace(std::move(value));
    state->MarkCompleted();
    return Task(std::move(state));
  }
  static Task CompletedTask()
    requires std::is_void_v<T>
  {
    auto state = std::make_shared<async::detail::State<void>>();
    state->MarkCompleted();
    return Task(std::move(state));
  }

 private:
  std::shared_ptr<async::detail::State<T>> m_state;
};

template <class T>
Task<T> async::detail::TaskPromiseBase<T>::get_return_object() {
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
