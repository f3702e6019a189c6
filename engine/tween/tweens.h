#pragma once
// Tweens: the entry points of the tween library. Generic value tweens through a getter and a
// setter, text reveals, virtual values, delayed calls, sequences, and queries by target.
// Shortcuts on transforms live in transform_tweens.h; shortcuts on other modules' types (fades of
// images and labels, fill amounts, label texts) are To or ToText with SetTarget(component), so
// they die with the component.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/tween/tween.h"
#include "engine/tween/value_tween.h"

namespace engine {

class Object;

// Which characters stand in for those of a text tween not revealed yet.
enum class ScrambleMode {
  None,       // the rest of the old text shows instead
  All,        // letters and digits
  Uppercase,  // A-Z
  Lowercase,  // a-z
  Numerals,   // 0-9
  Custom,     // the characters given to the tween
};

struct Tweens {
  // Tweens a value of type V (float, double, int, Vector2/3/4, Quaternion, Color) from what
  // `getter` returns when the tween starts to `endValue` over `duration` seconds.
  template <class Getter, class Setter>
  static Tween To(Getter getter, Setter setter,
                  std::type_identity_t<std::decay_t<std::invoke_result_t<Getter&>>> endValue, float duration) {
    using V = std::decay_t<std::invoke_result_t<Getter&>>;
    static_assert(tween_detail::Tweenable<V>, "no tween for this value type");
    auto core = std::make_shared<tween_detail::ValueTween<V>>(
        std::function<V()>(std::move(getter)), std::function<void(V)>(std::move(setter)), endValue, duration);
    tween_detail::Register(core);
    return Tween(core);
  }

  // Reveals `endValue` over the text read from `getter` when the tween starts, one character at
  // a time. With richText, tags such as <color=#fff> count as no characters and appear whole.
  // With a scramble mode, positions not revealed yet show random characters of that set
  // (`scrambleChars` for Custom), so the text has the end value's length throughout.
  static Tween ToText(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                      std::string endValue, float duration, bool richText = true,
                      ScrambleMode scramble = ScrambleMode::None, std::string scrambleChars = {});

  // A value of its own from `from` to `to`, handed to `onValue` on every step.
  static Tween Animate(float from, float to, float duration, std::function<void(float)> onValue);

  // Calls fn after `delay` seconds; by default on real time, so also while the game is paused.
  static Tween After(float delay, std::function<void()> fn, bool ignoreTimeScale = true);

  static Sequence CreateSequence();

  // Kills every tween (and tween nested in a sequence) whose target is `target`; with complete,
  // top-level ones first jump to their end. Returns how many were killed.
  static int Kill(Object* target, bool complete = false);
  // Completes every playing tween of `target`; returns how many.
  static int Complete(Object* target);
  static void KillAll(bool complete = false);
  static bool IsTweening(Object* target);
  // Tweens and sequences playing on their own (not nested), paused ones included.
  static int PlayingCount();
};

}  // namespace engine
