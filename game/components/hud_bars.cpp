/*
 * Animates a two-layer progress bar and its number. ProgressDisplay eases shownPercent towards
 * tarPercent on physics steps and writes Health on both bars; each HealthBar turns its Health into
 * an x scale on its own frame step. The gap between the two bars shows the change still in
 * progress.
 */
#include <fmt/format.h>

#include "engine/core/math.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/components/health_bar.h"
#include "game/components/progress_display.h"

namespace math = engine::math;

void HealthBar::OnFrame() {
  Health = math::Clamp01(Health);
  if (engine::RectTransform* f = fill.get()) {
    engine::Vector3 s = f->localScale();
    f->SetLocalScale({Health, s.y, s.z});
  }
}

namespace {
// Prefers the image on the fill itself and falls back to a search of the bar's children; a missing
// bar gives null.
engine::Image* BarImage(HealthBar* bar) {
  if (!bar) return nullptr;
  if (engine::RectTransform* f = bar->fill.get())
    if (auto* img = f->sceneObject()->Get<engine::Image>()) return img;
  return bar->FindInChildren<engine::Image>(true);
}
}  // namespace

void ProgressDisplay::OnCreate() {
  Inst = this;
  if (!ChangeImage) ChangeImage = BarImage(ChangeBar.get());
  if (!FrontImage) FrontImage = BarImage(FrontBar.get());
}

void ProgressDisplay::OnPhysicsStep() {
  if (engine::Image* i = FrontImage.get()) i->color = FrontCol;
  if (engine::Image* i = BackImage.get()) i->color = BackCol;
  shownPercent = math::Lerp(shownPercent, tarPercent, LerpFactor * engine::Time::fixedDeltaTime);
  // Keeps one decimal of a percentage: 0.4567 becomes 457, then 45.7.
  Score = static_cast<float>(math::RoundToInt(shownPercent * 1000.0f)) / 10.0f;
  engine::Text* label = text.get();
  if (label) label->SetText(fmt::format("{}", Score));

  HealthBar* front = FrontBar.get();
  HealthBar* change = ChangeBar.get();
  engine::Image* changeImage = ChangeImage.get();
  // Each step covers a fraction of the remaining gap, so this snap is what ends the change
  // colours.
  if (math::Abs(shownPercent - tarPercent) < MinDif) {
    shownPercent = tarPercent;
    if (front) front->Health = tarPercent;
    if (change) change->Health = tarPercent;
    if (changeImage) changeImage->color = FrontCol;
    if (label) label->color = TextNeutralColor;
  } else if (shownPercent > tarPercent) {
    // On a loss the front bar drops at once and the change bar shrinks after it; on a gain the
    // roles swap.
    if (front) front->Health = tarPercent;
    if (change) change->Health = shownPercent;
    if (changeImage) changeImage->color = DecreaseCol;
    if (label) label->color = TextBadColor;
  } else {
    if (front) front->Health = shownPercent;
    if (change) change->Health = tarPercent;
    if (changeImage) changeImage->color = ChangeCol;
    if (label) label->color = TextGoodColor;
  }
}
