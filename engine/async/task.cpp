#include "engine/async/task.h"

#include <deque>
#include <string>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

namespace engine::async {
namespace {

struct Queue {
  std::deque<std::coroutine_handle<>> items;
  bool hooked = false;
};

Queue& Q() {
  static Queue q;
  return q;
}

int& LiveFrames() {
  static int count = 0;
  return count;
}

// Runs every queued continuation, including those queued by the ones it runs, so a chain of
// awaiting flows moves on within one frame.
void Drain() {
  Queue& q = Q();
  while (!q.items.empty()) {
    std::coroutine_handle<> h = q.items.front();
    q.items.pop_front();
    h.resume();
  }
}

// Frames waiting in the queue belong to it; a reset destroys them without resuming.
void DiscardAll() {
  Queue& q = Q();
  while (!q.items.empty()) {
    std::coroutine_handle<> h = q.items.front();
    q.items.pop_front();
    h.destroy();
  }
}

void EnsureHooks() {
  Queue& q = Q();
  if (q.hooked) return;
  q.hooked = true;
  Runtime::AddHook(FramePhase::Continuations, Drain);
  Runtime::AddResetHook([](bool) { DiscardAll(); });
}

}  // namespace

int LiveFrameCount() { return LiveFrames(); }
int PendingContinuationCount() { return static_cast<int>(Q().items.size()); }

namespace detail {

void FrameCreated() { ++LiveFrames(); }
void FrameDestroyed() { --LiveFrames(); }

void Enqueue(std::coroutine_handle<> handle) {
  EnsureHooks();
  Q().items.push_back(handle);
}

StateBase::~StateBase() {
  // A fire-and-forget flow that threw: nobody else will ever see the exception.
  if (m_error && !m_observed) Log::Error("Unhandled exception in task: " + Log::Describe(m_error));
}

void StateBase::AddWaiter(std::coroutine_handle<> handle) {
  if (m_abandoned) {
    handle.destroy();
    return;
  }
  m_waiters.push_back(handle);
}

void StateBase::MarkCompleted() {
  m_completed = true;
  std::vector<std::coroutine_handle<>> waiters = std::move(m_waiters);
  m_waiters.clear();
  for (std::coroutine_handle<> h : waiters) Enqueue(h);
}

void StateBase::Fail(std::exception_ptr error) {
  m_error = std::move(error);
  MarkCompleted();
}

void StateBase::Abandon() {
  m_abandoned = true;
  // Destroying a waiter may abandon further states; each takes its own list first.
  std::vector<std::coroutine_handle<>> waiters = std::move(m_waiters);
  m_waiters.clear();
  for (std::coroutine_handle<> h : waiters) h.destroy();
}

void StateBase::RethrowIfFaulted() const {
  if (m_error) std::rethrow_exception(m_error);
}

}  // namespace detail
}  // namespace engine::async
