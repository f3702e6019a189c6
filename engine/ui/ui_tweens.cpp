/*
 * Animates the alpha, colour, fill or text of one UI element by building a tween around it. Each
 * function hands the tween library a getter and a setter sharing a Ref to the element, then
 * registers the element as the tween's target. End values are passed on as given, with no clamping
 * here.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/runtime/object.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

// The setters check their Ref as well: the tween library kills tweens of destroyed targets, and
// this keeps a stray step (a tween nested in a sequence, say) from touching freed memory.

Tween FadeTo(Graphic* g, float to, float duration) {
  if (!g) return {};
  Ref<Graphic> ref(g);
  // The lambdas outlive this call, so they hold the Ref by value; once the graphic is gone the
  // getter reports 0.
  return Tweens::To([ref] { return ref ? ref->color.a : 0.0f; },
                    [ref](float a) {
                      if (ref) ref->color.a = a;
                    },
                    to, duration)
      .SetTarget(g);
}

Tween FadeTo(FadeGroup* g, float to, float duration) {
  if (!g) return {};
  Ref<FadeGroup> ref(g);
  return Tweens::To([ref] { return ref ? ref->alpha : 0.0f; },
                    [ref](float a) {
                      if (ref) ref->alpha = a;
                    },
                    to, duration)
      .SetTarget(g);
}

// Writes the whole colour, alpha included, so a FadeTo running on the same graphic competes with
// it for color.a.
Tween DoColor(Graphic* g, const Color& to, float duration) {
  if (!g) return {};
  Ref<Graphic> ref(g);
  return Tweens::To([ref] { return ref ? ref->color : Color::clear(); },
                    [ref](Color c) {
                      if (ref) ref->color = c;
                    },
                    to, duration)
      .SetTarget(g);
}

Tween FillTo(Image* image, float to, float duration) {
  if (!image) return {};
  Ref<Image> ref(image);
  return Tweens::To([ref] { return ref ? ref->fillAmount() : 0.0f; },
                    [ref](float v) {
                      if (ref) ref->SetFillAmount(v);
                    },
                    to, duration)
      .SetTarget(image);
}

Tween RevealText(Text* label, std::string to, float duration, bool richText, ScrambleMode scramble,
                 std::string scrambleChars) {
  if (!label) return {};
  Ref<Text> ref(label);
  // Both strings are moved into the tween, so the caller's copies need not outlive the call.
  return Tweens::ToText([ref] { return ref ? ref->text : std::string(); },
                        [ref](const std::string& s) {
                          if (ref) ref->text = s;
                        },
                        std::move(to), duration, richText, scramble, std::move(scrambleChars))
      .SetTarget(label);
}

}  // namespace engine
