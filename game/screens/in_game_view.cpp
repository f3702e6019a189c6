/*
 * Fills the driving HUD and takes away its steering hint. ShowView sets the starting values for a
 * level, after which SetMoney and SetProgress move the wallet label and the bar. The hint has two
 * ways out, one when the player steers and one when the drive ends; both arrive through
 * PlayerControls channels and share _isAnimated, so the first to come wins. The pause and restart
 * buttons only raise channels; the time scale changes in PauseOn and PauseOff.
 */
#include "game/screens/in_game_view.h"

#include <algorithm>
#include <string>

#include "engine/render/animation.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/driving/player_controls.h"
#include "game/screens/view_helpers.h"

using namespace view_helpers;

namespace {
constexpr float kCountUpSeconds = 0.5f;
constexpr float kHintFadeSeconds = 0.5f;
constexpr float kHintImageDelay = 1.75f;  // seconds the picture stays after the text fades
}  // namespace

// Subscribed at construction, so a HUD that brings its own OnCreate still hears the car.
InGameView::InGameView() {
  m_steerHintDone = PlayerControls::SteerHintDone.Add(this, &InGameView::DisableSteerTutorial);
  // The result is ignored: the hint goes whatever the outcome of the drive.
  m_driveEnded = PlayerControls::DriveEnded.Connect([this](PlayerResult) { DisableSteerTutorialEndLevel(); });
}

void InGameView::OnCreate() {
  if (engine::Animation* tutor = _tutor.get()) tutor->Stop();
  SetAlpha(_steerTutorialImage.get(), 0.0f);
  SetAlpha(_steerTutorialText.get(), 0.0f);
}

void InGameView::ShowView(int level, int money, bool isShowSteerTutorial) {
  sceneObject()->SetShown(true);
  const float hintAlpha = isShowSteerTutorial ? 1.0f : 0.0f;
  SetAlpha(_steerTutorialImage.get(), hintAlpha);
  SetAlpha(_steerTutorialText.get(), hintAlpha);
  if (isShowSteerTutorial)
    if (engine::Animation* tutor = _tutor.get()) tutor->Play();
  if (engine::Image* bar = _progress.get()) bar->SetFillAmount(0.0f);
  if (engine::Text* label = _level.get()) label->SetText("LEVEL " + std::to_string(level));
  // Set directly, not through SetMoney, so the label opens on the wallet's amount and later
  // count-ups start from it.
  _moneyCount = money;
  ShowMoney();
}

void InGameView::SetMoney(int money) {
  // Each pickup starts its own count-up from what is shown; an earlier one keeps running, so
  // the label ends on the last value once all are over.
  engine::Ref<InGameView> self = this;
  // With 100 shown, SetMoney(150) runs from 100 to 150. Both callbacks go through the Ref because
  // the HUD can be gone before the half second is over.
  engine::Tweens::To([self] { return self ? self->_moneyCount : 0; },
                     [self](int v) {
                       if (InGameView* view = self.get()) {
                         view->_moneyCount = v;
                         view->ShowMoney();
                       }
                     },
                     money, kCountUpSeconds)
      .SetUpdate(true)
      .SetTarget(this);
}

void InGameView::SetProgress(float progress) {
  if (engine::Image* bar = _progress.get()) bar->SetFillAmount(std::clamp(progress, 0.0f, 1.0f));
}

void InGameView::DisableSteerTutorial() {
  if (_isAnimated) return;
  _isAnimated = true;
  engine::FadeTo(_steerTutorialText.get(), 0.0f, kHintFadeSeconds);
  engine::Ref<engine::Animation> tutor = _tutor;
  // The delay counts from this call: the text is gone at 0.5 s, while the picture starts to fade
  // at 1.75 s and is gone at 2.25 s. The animation plays on until that second fade starts.
  engine::FadeTo(_steerTutorialImage.get(), 0.0f, kHintFadeSeconds).SetDelay(kHintImageDelay).OnStart([tutor] {
    if (engine::Animation* a = tutor.get()) a->Stop();
  });
}

void InGameView::DisableSteerTutorialEndLevel() {
  // A hint already on its way out keeps its own timing, even if the picture is still waiting.
  if (_isAnimated) return;
  _isAnimated = true;
  if (engine::Animation* tutor = _tutor.get()) tutor->Stop();
  engine::FadeTo(_steerTutorialImage.get(), 0.0f, kHintFadeSeconds);
  engine::FadeTo(_steerTutorialText.get(), 0.0f, kHintFadeSeconds);
}

void InGameView::CloseView() { sceneObject()->SetShown(false); }

void InGameView::PauseOn() { engine::Time::timeScale = 0.0f; }
void InGameView::PauseOff() { engine::Time::timeScale = 1.0f; }
void InGameView::OnPauseButton() { PausePressed.Raise(); }

void InGameView::OnRestartButton() { RestartPressed.Raise(); }

void InGameView::ShowMoney() {
  if (engine::Text* label = _money.get()) label->SetText(std::to_string(_moneyCount));
}
