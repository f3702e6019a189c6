#include "engine/async/task.h"

#include <algorithm>
#include <deque>
#include <string>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

namespace engine::async {
namespace detail {

struct Scheduler {
  std::deque<Waiter> queue;
  std::vector<FlowFrame*> owned;  // frames with an owner, in creation order
  bool hooked = false;

  static Scheduler& Get() {
    static Scheduler s;
    return s;
  }

  // Runs every queued continuation, including those queued by the ones it runs, so a chain of
  // awaiting flows moves on within one frame.
  static void Drain() {
    Scheduler& s = Get();
    while (!s.queue.empty()) {
      Waiter w = s.queue.front();
      s.queue.pop_front();
      if (w.frame) {
        w.frame->m_where = FlowFrame::Where::Running;
        // Its owner is gone but the frame was not cancelled with it (it was started after the
        // owner's destroy hooks ran): never resume on freed memory.
        if (w.frame->ownerLost()) {
          w.handle.destroy();
          continue;
        }
      }
      w.handle.resume();
    }
  }

  // Frames waiting in the queue belong to it; a reset destroys them without resuming.
  static void DiscardAll() {
    Scheduler& s = Get();
    while (!s.queue.empty()) {
      Waiter w = s.queue.front();
      s.queue.pop_front();
      if (w.frame) w.frame->m_where = FlowFrame::Where::Running;
      w.handle.destroy();
    }
  }

  // Cancels every flow owned by `owner`. Cancelling one may destroy others (the flows awaiting
  // it), so the list is searched again after each.
  static void CancelOwnedBy(const ObjectHandle* owner) {
    Scheduler& s = Get();
    for (;;) {
      auto it = std::find_if(s.owned.begin(), s.owned.end(),
                             [owner](const FlowFrame* f) { return f->m_owner.get() == owner && !f->m_cancelled; });
      if (it == s.owned.end()) return;
      (*it)->Cancel();
    }
  }

  static void EnsureHooks() {
    Scheduler& s = Get();
    if (s.hooked) return;
    s.hooked = true;
    Runtime::AddHook(FramePhase::Continuations, Drain);
    Runtime::AddResetHook([](bool) { DiscardAll(); });
    Runtime::componentDestroying().Add([](Component* c) {
      if (!Get().owned.empty()) CancelOwnedBy(c->handle().get());
    });
  }
};

namespace {
int& LiveFrames() {
  static int count = 0;
  return count;
}
}  // namespace

void FrameCreated() { ++LiveFrames(); }
void FrameDestroyed() { --LiveFrames(); }

void Enqueue(Waiter waiter) {
  Scheduler::EnsureHooks();
  if (waiter.frame) waiter.frame->m_where = FlowFrame::Where::Queued;
  Scheduler::Get().queue.push_back(waiter);
}

FlowFrame::FlowFrame(std::shared_ptr<ObjectHandle> owner) : m_owner(std::move(owner)) {
  if (!m_owner) return;
  Scheduler::EnsureHooks();
  Scheduler::Get().owned.push_back(this);
}

FlowFrame::~FlowFrame() {
  if (!m_owner) return;
  auto& owned = Scheduler::Get().owned;
  owned.erase(std::remove(owned.begin(), owned.end(), this), owned.end());
}

void FlowFrame::Cancel() {
  if (m_cancelled) return;
  m_cancelled = true;
  switch (m_where) {
    case Where::Running: return;  // ends at its next suspension
    case Where::Waiting:
      if (auto state = m_waitingOn.lock()) state->RemoveWaiter(this);
      break;
    case Where::Queued: {
      auto& q = Scheduler::Get().queue;
      q.erase(std::remove_if(q.begin(), q.end(), [this](const Waiter& w) { return w.frame == this; }), q.end());
      break;
    }
  }
  m_handle.destroy();  // frees this object with the frame
}

StateBase::~StateBase() {
  // A fire-and-forget flow that threw: nobody else will ever see the exception.
  if (m_error && !m_observed) Log::Error("Unhandled exception in task: " + Log::Describe(m_error));
}

void StateBase::AddWaiter(Waiter waiter) {
  if (m_abandoned) {
    waiter.handle.destroy();
    return;
  }
  if (waiter.frame) {
    waiter.frame->m_where = FlowFrame::Where::Waiting;
    waiter.frame->m_waitingOn = weak_from_this();
  }
  m_waiters.push_back(waiter);
}

void StateBase::RemoveWaiter(const FlowFrame* frame) {
  m_waiters.erase(
      std::remove_if(m_waiters.begin(), m_waiters.end(), [frame](const Waiter& w) { return w.frame == frame; }),
      m_waiters.end());
}

void StateBase::MarkCompleted() {
  m_completed = true;
  std::vector<Waiter> waiters = std::move(m_waiters);
  m_waiters.clear();
  for (const Waiter& w : waiters) Enqueue(w);
}

void StateBase::Fail(std::exception_ptr error) {
  m_error = std::move(error);
  MarkCompleted();
}

void StateBase::Abandon() {
  m_abandoned = true;
  // Destroying a waiter may abandon further states; each takes its own list first.
  std::vector<Waiter> waiters = std::move(m_waiters);
  m_waiters.clear();
  for (Waiter& w : waiters) {  // destroy() is not const in every library
    if (w.frame) w.frame->m_where = FlowFrame::Where::Running;
    w.handle.destroy();
  }
}

void StateBase::RethrowIfFaulted() const {
  if (m_error) std::rethrow_exception(m_error);
}

}  // namespace detail

int LiveFrameCount() { return detail::LiveFrames(); }
int PendingContinuationCount() { return static_cast<int>(detail::Scheduler::Get().queue.size()); }

}  // namespace engine::async
