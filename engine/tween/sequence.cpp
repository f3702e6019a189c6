/*
 * Plays tweens and callbacks on a shared timeline. A sequence is itself a TweenCore: the builder
 * methods place items and extend duration, and once it runs, Apply turns the eased fraction into a
 * sequence time and Walk moves each item there. Items can be added only before the start. The
 * public Sequence methods forward to the core and do nothing on an empty handle.
 */
#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace tween_detail {
namespace {

// A sequence walks its items in time order, so that a tween starting where another one ends
// reads the value the first one left behind, even when one frame jumps over both.
class SequenceCore : public TweenCore {
 public:
  struct Item {
    double start = 0.0;
    std::shared_ptr<TweenCore> tween;  // or
    std::function<void()> callback;
    bool fired = false;  // callback: this loop
    bool done = false;   // tween: at its end this loop
    double Length() const { return tween ? tween->FullDuration() : 0.0; }
  };

  // Linear keeps sequence time proportional to elapsed time; the nested tweens apply their own
  // curves.
  SequenceCore() { ease = Ease::Linear; }

  bool CanAdd() const {
    if (startupDone || killed) {
      Log::Warning("Tweens cannot be added to a sequence that has already started");
      return false;
    }
    return true;
  }

  // Checks a tween and claims it by setting nested, so a successful call must be followed by Add.
  // A refused tween is left unchanged.
  bool Nest(const Tween& t) {
    if (!CanAdd()) return false;
    TweenCore* core = t.core().get();
    if (!core || core->killed || core->nested || core->startupDone || core->position > 0.0 || core == this) {
      Log::Warning("A tween can join a sequence only once, before it has started");
      return false;
    }
    if (core->infinite()) {
      Log::Warning("An endless tween cannot be nested in a sequence; it plays once");
      // Without a finite length the tween would have no end at which to place later items.
      core->loops = 1;
    }
    core->nested = true;
    return true;
  }

  void Add(double start, std::shared_ptr<TweenCore> tween, std::function<void()> callback) {
    Item item;
    item.start = std::max(0.0, start);
    item.tween = std::move(tween);
    item.callback = std::move(callback);
    double end = item.start + item.Length();
    // Keep items ordered by start time; equal times keep the order they were added in.
    auto at = std::upper_bound(m_items.begin(), m_items.end(), item.start,
                               [](double s, const Item& i) { return s < i.start; });
    m_items.insert(at, std::move(item));
    // An item can only lengthen the sequence: a 1 s tween at 2 s makes a 1.5 s sequence 3 s long.
    duration = std::max(duration, end);
  }

  void Append(const Tween& t) {
    if (!Nest(t)) return;
    // Stored before Add moves duration. After appending a 2 s tween at 0, Join starts at 0 and the
    // next Append at 2.
    m_lastStart = duration;
    Add(duration, t.core(), {});
  }
  void Join(const Tween& t) {
    if (!Nest(t)) return;
    Add(m_lastStart, t.core(), {});
  }
  void Insert(double at, const Tween& t) {
    if (!Nest(t)) return;
    // Clamped just as Add clamps the start, so a following Join lines up with the real one.
    m_lastStart = std::max(0.0, at);
    Add(at, t.core(), {});
  }
  void AppendInterval(double seconds) {
    // A pause has no item; the longer duration alone pushes back what is appended next.
    if (CanAdd()) duration += std::max(0.0, seconds);
  }
  void PrependInterval(double seconds) {
    if (!CanAdd()) return;
    seconds = std::max(0.0, seconds);
    // Shifting every start by the same amount keeps the items sorted.
    for (Item& i : m_items) i.start += seconds;
    m_lastStart += seconds;
    duration += seconds;
  }
  void AppendCallback(std::function<void()> fn) {
    // Leaves m_lastStart alone, so a Join after a callback still lines up with the last tween.
    if (CanAdd()) Add(duration, nullptr, std::move(fn));
  }
  void InsertCallback(double at, std::function<void()> fn) {
    if (CanAdd()) Add(at, nullptr, std::move(fn));
  }

 protected:
  void Apply(double e, double, int loopIndex) override {
    double to = e * duration;
    // Example: in a 2 s restarting sequence, a frame from 1.9 s to 0.2 s of the next loop walks to
    // 2, back to 0, then to 0.2, so items near the end are not skipped.
    if (loopIndex != m_loop) {
      // Finish the loop that ended, then start the new one from its own beginning.
      bool wasBackward = loopType == LoopType::Yoyo && m_loop % 2 == 1;
      bool nowBackward = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
      Walk(wasBackward ? 0.0 : duration);
      // A callback run by the walk may have killed the sequence.
      if (killed) return;
      // A backward loop keeps the flags, since Backward clears them as it passes each item; a
      // forward loop needs them all cleared so items can run again.
      if (!nowBackward) {
        if (loopType != LoopType::Yoyo) Walk(0.0);  // restart: back to the start values
        for (Item& i : m_items) {
          i.fired = false;
          i.done = false;
          if (i.tween) i.tween->completed = false;
        }
      }
      m_cursor = nowBackward ? duration : 0.0;
      m_loop = loopIndex;
    }
    Walk(to);
  }

  void OnKilled() override {
    for (Item& i : m_items)
      if (i.tween) i.tween->Kill();
  }

 private:
  // Rewinding visits the items in reverse, so where several tweens drive one value the earliest
  // writes last and its start value remains. An unchanged time counts as forward, which lets items
  // at 0 run on a first step to 0.
  void Walk(double to) {
    if (to >= m_cursor) {
      for (size_t k = 0; k < m_items.size() && !killed; ++k) Forward(m_items[k], to);
    } else {
      for (size_t k = m_items.size(); k-- > 0 && !killed;) Backward(m_items[k], to);
    }
    m_cursor = to;
  }

  // A tween that lost its target is killed and skipped by itself; the rest of the sequence plays
  // on.
  static bool Usable(Item& i) {
    if (i.tween->killed) return false;
    if (i.tween->TargetLost()) {
      i.tween->Kill();
      return false;
    }
    return true;
  }

  static void Forward(Item& i, double to) {
    if (to < i.start - kTimeEpsilon) return;
    if (!i.tween) {
      if (!i.fired) {
        i.fired = true;
        if (i.callback) i.callback();
      }
      return;
    }
    if (i.done || !Usable(i)) return;
    double local = std::clamp(to - i.start, 0.0, i.Length());
    // Snaps to the exact end despite rounding. Setting done stops later forward steps from writing
    // the end value again over what a following tween has set.
    if (local >= i.Length() - kTimeEpsilon) {
      local = i.Length();
      i.done = true;
    }
    i.tween->GoTo(local);
  }

  static void Backward(Item& i, double to) {
    if (!i.tween) {
      // Callbacks do not run backwards; passing one only arms it for the next forward pass.
      if (to < i.start - kTimeEpsilon) i.fired = false;
      return;
    }
    // A tween that never started has changed nothing that needs rewinding.
    if (!i.tween->startupDone || !Usable(i)) return;
    // The rewind has not reached this tween's end yet, so it keeps its end value.
    if (to > i.start + i.Length()) return;
    i.done = false;
    i.tween->completed = false;
    i.tween->GoTo(std::max(0.0, to - i.start));
  }

  std::vector<Item> m_items;
  // Start time of the last appended or inserted tween, where Join places the next one.
  double m_lastStart = 0.0;
  // Sequence time of the last Walk; comparing with it decides the direction of the next.
  double m_cursor = 0.0;
  int m_loop = 0;
};

// The cast is unchecked, so the core must be a SequenceCore, as the one made by Create is.
SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& core) { return static_cast<SequenceCore*>(core.get()); }

}  // namespace
}  // namespace tween_detail

Sequence Sequence::Create() {
  auto core = std::make_shared<tween_detail::SequenceCore>();
  tween_detail::Register(core);
  return Sequence(core);
}

Sequence Tweens::CreateSequence() { return Sequence::Create(); }

Sequence& Sequence::Append(const Tween& tween) {
  if (m_core) tween_detail::AsSequence(m_core)->Append(tween);
  return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
  if (m_core) tween_detail::AsSequence(m_core)->Join(tween);
  return *this;
}
Sequence& Sequence::Insert(float seconds, const Tween& tween) {
  if (m_core) tween_detail::AsSequence(m_core)->Insert(seconds, tween);
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (m_core) tween_detail::AsSequence(m_core)->AppendInterval(seconds);
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (m_core) tween_detail::AsSequence(m_core)->PrependInterval(seconds);
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (m_core) tween_detail::AsSequence(m_core)->AppendCallback(std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float seconds, std::function<void()> fn) {
  if (m_core) tween_detail::AsSequence(m_core)->InsertCallback(seconds, std::move(fn));
  return *this;
}

}  // namespace engine
