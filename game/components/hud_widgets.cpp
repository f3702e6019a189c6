/*
 * Holds the code behind several small HUD widgets that share no state with one another. Most keep
 * a value and push it into an optional text or image, so a widget without its label still works.
 * The best score lives in the preferences under "Best", not in a field. The two frame-rate
 * readouts share the same smoothing and formatting helpers.
 */
#include <fmt/format.h>

#include <cmath>

#include "engine/core/math.h"
#include "engine/input/screen.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/components/framerate_display.h"
#include "game/components/power_button.h"
#include "game/components/reverse_button.h"
#include "game/components/score_holder.h"
#include "game/components/screen_helpers.h"
#include "game/debug/data_holder.h"

namespace math = engine::math;
using engine::Preferences;

// ---- ScoreHolder -------------------------------------------------------------------------------

void ScoreHolder::OnCreate() {
  // The first holder created keeps the shared reference while it is set; later ones do not replace
  // it.
  if (!scoreHolder) scoreHolder = this;
}

void ScoreHolder::SetScore(int n) {
  score = n;
  if (engine::Text* t = scoreText.get()) t->SetText(std::to_string(n));
  UpdateBestScore(n);
}

void ScoreHolder::UpdateBestScore(int n) {
  // Strictly less, so equalling the best score does not write the store again.
  if (Preferences::GetInt("Best", 0) < n) {
    Preferences::SetInt("Best", n);
    Preferences::Save();  // nothing else commits the store, and a best score is progress
  }
  if (engine::Text* t = bestScoreText.get()) t->SetText("Best: " + std::to_string(Preferences::GetInt("Best", 0)));
}

// Changes the store alone; the label is redrawn by the next UpdateBestScore.
void ScoreHolder::ResetHighScore() {
  Preferences::SetInt("Best", 0);
  Preferences::Save();
}

// ---- PowerButton -------------------------------------------------------------------------------

void PowerButton::OnCreate() {
  Inst = this;
  currentPower = StartPower;
  ShowPower();
}

void PowerButton::OnFirstFrame() {
  // The shared data, when present, overrides the StartPower that OnCreate applied, so the label
  // has to be written again.
  if (DataHolder::Data) currentPower = DataHolder::Data->StartPower;
  ShowPower();
}

void PowerButton::UpgradePower() {
  // In float, as tuned: 2.5 × 1.4 comes out at exactly 3.5 and rounds to 4.
  const float raised = currentPower * (1.0f + PowerUpgradePercent);
  // The rounded value feeds the next upgrade: at 0.4, 10 becomes 14, then 19.6 becomes 20.
  currentPower = math::Round(raised);
  ShowPower();
}

void PowerButton::ShowPower() {
  if (engine::Text* t = text.get()) t->SetText(fmt::format("Power\n{}", currentPower));
}

// ---- ReverseButton -----------------------------------------------------------------------------

void ReverseButton::OnCreate() {
  Inst = this;
  SetDrive();
}

void ReverseButton::ButtonPressed() {
  if (state == State::Drive)
    SetReverse();
  else
    SetDrive();
}

// The label names what the next press will do, not the current state, so it reads "Reverse" while
// driving.
void ReverseButton::SetDrive() {
  state = State::Drive;
  if (engine::Text* t = text.get()) t->SetText("Reverse");
  if (engine::Image* i = im.get()) i->color = engine::Color::magenta();
}

void ReverseButton::SetReverse() {
  state = State::Reverse;
  if (engine::Text* t = text.get()) t->SetText("Drive");
  if (engine::Image* i = im.get()) i->color = engine::Color::yellow();
}

// ---- frame-rate readouts -----------------------------------------------------------------------

std::string FramerateText(float frameSeconds) {
  // Written as a negated test so that NaN is rejected along with zero and negative times.
  if (!(frameSeconds > 0.0f)) return {};
  // A frame time of 0.0167 gives "60fps" over "[16.7ms]".
  return fmt::format("{:.0f}fps\n[{:.1f}ms]", 1.0f / frameSeconds, frameSeconds * 1000.0f);
}

namespace {

// Both readouts move their frame time a tenth of the way to this frame's every frame and show
// it after everything else has run.
void SmoothFrameTime(float& smoothed) { smoothed += (engine::Time::unscaledDeltaTime - smoothed) * 0.1f; }

void ShowFrameTime(const engine::Ref<engine::Text>& display, float smoothed) {
  if (engine::Text* t = display.get()) t->SetText(FramerateText(smoothed));
}

}  // namespace

void FramerateDisplay::OnCreate() {
  if (!Display) Display = Get<engine::Text>();
}

// The average starts from 0, so at a steady 0.016 s the first frame yields 0.0016 and reads 625fps
// before it settles.
void FramerateDisplay::OnFrame() { SmoothFrameTime(_accumulated); }
void FramerateDisplay::OnLateFrame() { ShowFrameTime(Display, _accumulated); }

namespace ZestkitCore::Components::DebugComponents {

void FPSCounter::OnFrame() { SmoothFrameTime(m_deltaTime); }
void FPSCounter::OnLateFrame() { ShowFrameTime(Display, m_deltaTime); }

}  // namespace ZestkitCore::Components::DebugComponents

// ---- screen helpers ----------------------------------------------------------------------------

void VersionDisplay::OnFirstFrame() {
  if (engine::Text* t = Display.get()) t->SetText(fmt::format("v{}", engine::App::version));
}

void IphoneCanvasFixer::OnCreate() {
  engine::RectTransform* rt = sceneObject()->rectTransform();
  if (!rt) return;
  const engine::Rect area = engine::Screen::safeArea();
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // Anchors are fractions of the screen: with h 2000, a safe area at y 100 and 1800 high gives
  // 0.05 and 0.95. The clamps keep the rectangle on screen if the area reaches past an edge.
  rt->anchorMin = {math::Max(area.x / w, 0.0f), math::Max(area.y / h, 0.0f)};
  rt->anchorMax = {math::Min((area.x + area.width) / w, 1.0f), math::Min((area.y + area.height) / h, 1.0f)};
}

// The target is one value for the whole application, so the last setter created wins.
void FPSsetter::OnCreate() { engine::App::targetFrameRate = targetFPS; }
