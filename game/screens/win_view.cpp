/*
 * Runs the screen as a chain in which one step's completion callback starts the next. A showing
 * resets the widgets, starts the reveal and returns a task; the reveal ends with the two claim
 * buttons growing in. A tap goes through Claim, which asks for the reward and sends the icons
 * flying, and their landing leads to CheckingNewCar. That either completes the task or opens the
 * new-car panel, whose buttons complete it. The callbacks hold a Ref to the view and stop if it is
 * gone, since a tween may end after the screen.
 */
#include "game/screens/win_view.h"

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/prefs/prefs_transaction.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "game/audio/audio_manager.h"
#include "game/progression/car_data.h"
#include "game/progression/progression_requests.h"
#include "game/progression/progression_state.h"
#include "game/screens/screen_sprites.h"
#include "game/screens/view_helpers.h"

using engine::Vector3;
using namespace view_helpers;

namespace {
constexpr float kBannerDelay = 1.0f;  // seconds from the start of the reveal
constexpr float kStepSeconds = 0.5f;
constexpr float kContinueDelay = 1.5f;
constexpr float kLoseItDelay = 1.0f;
constexpr float kIconSpread = 170.0f;  // pixels either way of the first burst

// Null when the button is not set, so callers can test the transform alone.
engine::Transform* ButtonTransform(const engine::Ref<engine::Button>& b) { return b ? b->transform() : nullptr; }
void StopLoop() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->StopLoopAudio();
}
}  // namespace

// 0.999 reads "99%", so the text does not reach 100% before the progress of 1 that unlocks the
// car.
std::string WinView::PercentText(float progress) { return std::to_string(static_cast<int>(progress * 100.0f)) + "%"; }

// Puts the widgets at the start values of the reveal, whose tweens only name their end: alpha 1 or
// scale one. Skipping this on a second showing would leave nothing to animate.
void WinView::ResetCarProgressItems() {
  SetAlpha(_levelCleared.get(), 0.0f);
  SetAlpha(_backCarIcon.get(), 0.0f);
  SetAlpha(_carIcon.get(), 0.0f);
  if (engine::FadeGroup* group = _moneylevelCanvas.get()) {
    group->alpha = 0.0f;
    group->sceneObject()->SetShown(false);
  }
  if (engine::Text* progress = _progressToNextCarText.get()) {
    progress->color.a = 0.0f;
    progress->sceneObject()->SetShown(false);
  }
  if (engine::Text* reward = _moneyLevel.get()) {
    reward->color.a = 0.0f;
    reward->SetText("");
  }
  if (engine::Transform* t = ButtonTransform(_claimX3Button)) t->SetLocalScale(Vector3::zero());
  if (engine::Transform* t = ButtonTransform(_continueButton)) t->SetLocalScale(Vector3::zero());
  // AttachContinue adds a handler to this button without clearing it, so the reset has to run
  // first or handlers would pile up.
  if (engine::Button* claim = _claimX3Button.get()) claim->onClick.RemoveAllListeners();
}

// Both buttons get the same handler, so a tap on _claimX3Button also ends in Claim(false), the
// plain reward.
void WinView::AttachContinue() {
  engine::Ref<WinView> self = this;
  auto handler = [self] {
    if (WinView* view = self.get()) view->OnContinueClick();
  };
  if (engine::Button* claim = _claimX3Button.get()) claim->onClick.AddListener(handler);
  if (engine::Button* cont = _continueButton.get()) {
    // The continue button's listeners are the screen's own too; without this a second showing
    // would pay twice per tap.
    cont->onClick.RemoveAllListeners();
    cont->onClick.AddListener(handler);
  }
}

void WinView::PrepareShow(int countMoney, int moneyLevel, int levelNumber) {
  Show(_moneyLevelTransform, false);
  ResetCarProgressItems();
  _levelNumber = levelNumber;
  _currentMoneyLevel = moneyLevel;
  Show(_nextCarPanel, false);
  Show(_carProgressPanel, true);
  // Each showing needs a fresh source: with a completed one the returned task would be done at
  // once, and CheckingNewCar and OnUseItClick would return early.
  _winViewTask = engine::CompletionSource<>();
  if (engine::Text* wallet = _countMoney.get()) wallet->SetText(std::to_string(countMoney));
  AttachContinue();
}

engine::Task<> WinView::ShowViewWithoutNextCar(int countMoney, int moneyLevel, int levelNumber) {
  PrepareShow(countMoney, moneyLevel, levelNumber);
  // Zero stays below the threshold of 1 in CheckingNewCar, so this showing closes without the
  // new-car panel.
  _progressNewCar = 0.0f;
  _nextCar = nullptr;
  if (engine::Image* back = _backCarIcon.get()) back->sceneObject()->SetShown(false);
  if (engine::Text* name = _nameCar.get()) name->sceneObject()->SetShown(false);
  AnimationWithoutCarPanel(moneyLevel);
  sceneObject()->SetShown(true);
  return _winViewTask.Task();
}

engine::Task<> WinView::ShowView(float progressCar, float progressNextCar, CarData* nextCar, int countMoney,
                                 int moneyLevel, int levelNumber) {
  PrepareShow(countMoney, moneyLevel, levelNumber);
  _progressNewCar = progressNextCar;
  _nextCar = nextCar;
  // Text and bar start at the old progress and move to the new one during the reveal: with 0.25
  // and 0.5 the player first sees "25%", then the count to "50%".
  if (engine::Text* progress = _progressToNextCarText.get()) progress->SetText(PercentText(progressCar));
  if (engine::Image* bar = _carIcon.get()) bar->SetFillAmount(progressCar);
  if (engine::Image* image = _newCarImage.get())
    image->sprite = nextCar ? ScreenSprites::Get(nextCar->Icon_Colored()) : nullptr;
  if (nextCar) {
    if (engine::Image* back = _backCarIcon.get()) back->sprite = ScreenSprites::Get(nextCar->Icon_Empty_Bar());
    if (engine::Image* bar = _carIcon.get()) bar->sprite = ScreenSprites::Get(nextCar->Icon_Filled_Bar());
  }
  AnimationProgressPanel(progressNextCar, moneyLevel);
  sceneObject()->SetShown(true);
  return _winViewTask.Task();
}

void WinView::RewardStep(int levelMoney) {
  if (engine::FadeGroup* group = _moneylevelCanvas.get()) {
    group->sceneObject()->SetShown(true);
    engine::FadeTo(group, 1.0f, kStepSeconds);
  }
  engine::FadeTo(_moneyLevel.get(), 1.0f, kStepSeconds);
  engine::RevealText(_moneyLevel.get(), "+" + std::to_string(levelMoney), kStepSeconds, true,
                     engine::ScrambleMode::None);
  engine::Ref<WinView> self = this;
  engine::ScaleTo(ButtonTransform(_claimX3Button), Vector3::one(), kStepSeconds).OnComplete([self] {
    WinView* view = self.get();
    if (!view) return;
    engine::ScaleTo(ButtonTransform(view->_continueButton), Vector3::one(), kStepSeconds)
        .SetDelay(kContinueDelay)
        .OnComplete(StopLoop);
  });
}

// The banner waits 1 s and fades for 0.5 s, so with the 2.5 s of RewardStep the reveal lasts 4 s.
void WinView::AnimationWithoutCarPanel(int levelMoney) {
  engine::Ref<WinView> self = this;
  engine::FadeTo(_levelCleared.get(), 1.0f, kStepSeconds).SetDelay(kBannerDelay).OnComplete([self, levelMoney] {
    if (WinView* view = self.get()) view->RewardStep(levelMoney);
  });
}

// Adds two half-second steps between banner and reward: the car icon fades in, then its bar fills.
// The reveal thus lasts 5 s instead of 4. The steps are nested so that the bar fills only once it
// is visible.
void WinView::AnimationProgressPanel(float progress, int levelMoney) {
  engine::Ref<WinView> self = this;
  engine::FadeTo(_levelCleared.get(), 1.0f, kStepSeconds)
      .SetDelay(kBannerDelay)
      .OnComplete([self, progress, levelMoney] {
        WinView* view = self.get();
        if (!view) return;
        engine::FadeTo(view->_backCarIcon.get(), 1.0f, kStepSeconds);
        if (engine::Text* text = view->_progressToNextCarText.get()) {
          text->sceneObject()->SetShown(true);
          engine::FadeTo(text, 1.0f, kStepSeconds);
        }
        engine::FadeTo(view->_carIcon.get(), 1.0f, kStepSeconds).OnComplete([self, progress, levelMoney] {
          WinView* v = self.get();
          if (!v) return;
          engine::RevealText(v->_progressToNextCarText.get(), PercentText(progress), kStepSeconds, true,
                             engine::ScrambleMode::Numerals);
          engine::FillTo(v->_carIcon.get(), progress, kStepSeconds).OnComplete([self, progress, levelMoney] {
            WinView* w = self.get();
            if (!w) return;
            // The unlock is asked for when the bar is full and before RewardStep grows the buttons
            // in. OnUseItClick later relies on the car being unlocked to recognise a refused sale.
            if (progress >= 1.0f && w->_nextCar) {
              if (engine::Image* bar = w->_carIcon.get()) bar->sprite = ScreenSprites::Get(w->_nextCar->Icon_Colored());
              ProgressionRequests::Target().UnlockCar(w->_nextCar->Tier());
            }
            w->RewardStep(levelMoney);
          });
        });
      });
}

void WinView::DisableClaimButtons() {
  if (engine::Button* claim = _claimX3Button.get()) claim->SetInteractable(false);
  if (engine::Button* cont = _continueButton.get()) cont->SetInteractable(false);
}

void WinView::OnContinueClick() { Claim(false); }

void WinView::OnClaimX3Click() { Claim(true); }

void WinView::Claim(bool isClaimX3) {
  // The buttons stop taking taps below, but a tap from code (or a second listener) must not pay
  // again either.
  if (_continueButton && !_continueButton->interactable() && _claimX3Button && !_claimX3Button->interactable()) return;
  // Changes only the view's own figure, say 100 to 300. The request carries no amount, just the
  // level number and the triple flag.
  if (isClaimX3) _currentMoneyLevel *= 3;
  MoneyAnimation(isClaimX3);
  DisableClaimButtons();
}

void WinView::MoneyAnimation(bool isClaimX3) {
  {
    // The reward and the level it pays for are one save: a crash between them would pay the
    // level again on the next run.
    engine::PrefsTransaction finish;
    ProgressionRequests::Target().AddReward(CashType::LevelFinish, _levelNumber, isClaimX3);
    RewardTaken.Raise();
  }
  engine::SceneObject* icons = _moneyLevelTransform.get();
  if (!icons) return;
  icons->SetShown(true);
  const Vector3 target = _countMoneyTransform ? _countMoneyTransform->position() : Vector3::zero();
  // Read after AddReward, so the counter rolls up to the wallet with the reward in it.
  const int wallet = ProgressionState::Current() ? ProgressionState::Current()->Currency() : 0;
  engine::Ref<WinView> self = this;
  std::vector<engine::Transform*> children(icons->transform()->children().begin(),
                                           icons->transform()->children().end());
  // Each icon gets its own sequence. It bursts outwards until 0.75 s, leaves for the wallet at 1 s
  // and lands between 1.5 and 1.85 s, depending on its random flight. The shrink ends at 2.35 s
  // and the pause of 0.5 s follows, so all the sequences last 2.85 s whatever the flight time.
  for (size_t i = 0; i < children.size(); ++i) {
    engine::Transform* icon = children[i];
    const float dx = engine::Random::Range(-kIconSpread, kIconSpread);
    const float dy = engine::Random::Range(-kIconSpread, kIconSpread);
    const float flight = engine::Random::Range(0.5f, 0.85f);
    const Vector3 p = icon->position();
    engine::Sequence seq = engine::Sequence::Create();
    seq.Insert(0.0f, engine::MoveTo(icon, p + Vector3{dx, dy, 0.0f}, 0.75f));
    seq.Insert(0.0f, engine::PunchScale(icon, Vector3{0.75f, 0.75f, 0.75f}, 1.0f, 0, 0.0f));
    seq.Insert(0.0f, engine::RotateTo(icon, Vector3{0.0f, 0.0f, 5.0f}, 0.65f, engine::RotateMode::Fast));
    seq.Insert(1.0f, engine::MoveTo(icon, target, flight));
    seq.Insert(1.65f, engine::PunchScale(icon, Vector3{0.3f, 0.3f, 0.3f}, 0.5f, 0, 0.0f));
    seq.Insert(2.05f, engine::ScaleTo(icon, 0.6f, 0.3f));
    // Only the first icon carries the counter's roll; otherwise every icon would start the same
    // text tween again.
    if (i == 0 && _countMoney)
      seq.Insert(1.0f, engine::RevealText(_countMoney.get(), std::to_string(wallet), 0.65f, true,
                                          engine::ScrambleMode::Numerals));
    seq.AppendInterval(0.5f);
    seq.OnComplete([self] {
      if (WinView* view = self.get()) view->CheckingNewCar();
    });
  }
}

// Called once per icon, not once per showing. Below a progress of 1 the first call hides the view
// and completes the task, and the remaining calls stop at the check above that.
void WinView::CheckingNewCar() {
  if (_winViewTask.IsCompleted()) return;
  if (_progressNewCar < 1.0f) {
    sceneObject()->SetShown(false);
    _winViewTask.TrySetResult();
    return;
  }
  SetNewCarPanel();
}

// With several icons SetNewCarPanel runs several times in one showing. Clearing the listeners
// first leaves a single handler on each button, and the zero scale gives the delayed growth of the
// lose button its start.
void WinView::ResetNewCar() {
  if (engine::Button* use = _useButton.get()) use->onClick.RemoveAllListeners();
  if (engine::Button* lose = _loseButton.get()) {
    lose->onClick.RemoveAllListeners();
    lose->transform()->SetLocalScale(Vector3::zero());
  }
}

void WinView::SetNewCarPanel() {
  ResetNewCar();
  Show(_carProgressPanel, false);
  Show(_nextCarPanel, true);
  if (_nextCar) {
    if (engine::Text* name = _nameCar.get()) {
      name->sceneObject()->SetShown(true);
      name->SetText(_nextCar->Name());
    }
    if (engine::Text* t = _upgrade1.get()) t->SetText(std::to_string(_nextCar->Min_Upgrade_Engine()));
    if (engine::Text* t = _upgrade2.get()) t->SetText(std::to_string(_nextCar->Min_Upgrade_Steering()));
    if (engine::Text* t = _upgrade3.get()) t->SetText(std::to_string(_nextCar->Min_Upgrade_Suspension()));
  }
  ShowPrice();
  engine::Ref<WinView> self = this;
  if (engine::Button* use = _useButton.get())
    use->onClick.AddListener([self] {
      if (WinView* view = self.get()) view->OnUseItClick();
    });
  if (engine::Button* lose = _loseButton.get()) {
    lose->onClick.AddListener([self] {
      if (WinView* view = self.get()) view->OnLoseItClick();
    });
    engine::ScaleTo(lose->transform(), Vector3::one(), kStepSeconds).SetDelay(kLoseItDelay);
  }
}

// Also hides the refusal note, so a newly opened panel does not carry over an earlier refusal.
// Without a next car, or with one already purchased, the price tag is hidden and the price text
// left alone.
void WinView::ShowPrice() {
  if (engine::SceneObject* note = _refusedNote.get()) note->SetShown(false);
  ProgressionState* manager = ProgressionState::Current();
  const bool forSale = _nextCar && !_nextCar->Purchased();
  if (engine::SceneObject* tag = _priceTag.get()) tag->SetShown(forSale);
  engine::Text* price = _priceText.get();
  if (!price || !forSale) return;
  price->SetText(std::to_string(_nextCar->UnlockCost()));
  // A wallet equal to the price counts as enough: 500 coins for a cost of 500 keep the normal
  // colour. So does a run without a progression state.
  price->color = !manager || manager->Currency() >= _nextCar->UnlockCost() ? _priceColor : _warningColor;
}

// Needs a next car, which its caller has checked. With a cost of 800 and 650 coins the note asks
// for 150 more.
void WinView::RefuseUseIt() {
  ProgressionState* manager = ProgressionState::Current();
  const int missing = _nextCar->UnlockCost() - (manager ? manager->Currency() : 0);
  // Has to come before the note is shown, because ShowPrice hides it.
  ShowPrice();
  if (engine::Text* note = _refusedText.get())
    note->SetText("Not enough coins: " + std::to_string(missing) + " more needed");
  if (engine::SceneObject* note = _refusedNote.get()) note->SetShown(true);
  if (engine::Text* price = _priceText.get()) {
    // Ends a shake still running, so that quick taps do not start one punch from the displaced
    // position of another.
    engine::Tweens::Kill(price->transform(), true);
    engine::DoPunchPosition(price->transform(), {24, 0, 0}, kShakeSeconds, 12).SetUpdate(true);
  }
}

void WinView::OnUseItClick() {
  // After the task is complete a further tap must not ask for the purchase again.
  if (_winViewTask.IsCompleted()) return;
  if (_nextCar) {
    const int tier = _nextCar->Tier();
    // Stays false without a progression state or for a car that is not unlocked; SelectCar is then
    // asked for and the task completes. Only an unlocked car that is still unpurchased counts as
    // refused.
    bool refused = false;
    {
      engine::PrefsTransaction useIt;  // seen, paid for and driven: one save
      ProgressionRequests& progression = ProgressionRequests::Target();
      progression.MarkCarSeen(tier);
      progression.PurchaseCar(tier);
      // The upgrades manager decides; a car it did not sell stays on offer, and the screen says why.
      refused = ProgressionState::Current() && _nextCar->Unlocked() && !_nextCar->Purchased();
      if (!refused) progression.SelectCar(tier);
    }
    // Tested after the block, so the transaction has ended before the screen changes. The task
    // stays open, which leaves both buttons of the offer usable.
    if (refused) return RefuseUseIt();
  }
  // Completes the task without hiding the view, unlike the path without a new car in
  // CheckingNewCar.
  _winViewTask.TrySetResult();
}

// Asks nothing of progression: the car is neither bought nor marked as seen here.
void WinView::OnLoseItClick() { _winViewTask.TrySetResult(); }
