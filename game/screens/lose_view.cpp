/*
 * Fills the lose screen's labels and hands the caller a task that a press on the continue button
 * completes. ShowView and SetDriveSummary write different labels, so either may be called first.
 */
#include "game/screens/lose_view.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

const char* LoseView::LoseText(PlayerResult result) {
  switch (result) {
    case PlayerResult::Crash: return "YOU CRASHED";
    case PlayerResult::OffTrack: return "YOU WENT OFF-COURSE";
    default: return "";
  }
}

std::string LoseView::PercentText(float trackShare) {
  const float share = std::clamp(trackShare, 0.0f, 1.0f);
  // Rounds to the nearest percent, so a drive that fails at 0.996 of the track still reads "100%".
  return std::to_string(static_cast<int>(std::lround(share * 100.0f))) + "%";
}

void LoseView::SetDriveSummary(float trackShare, int coinsKept) {
  if (engine::Text* label = _progressText.get()) label->SetText(PercentText(trackShare));
  if (engine::Text* label = _coinsText.get()) label->SetText("+" + std::to_string(std::max(0, coinsKept)));
}

engine::Task<> LoseView::ShowView(PlayerResult result) {
  _task = engine::CompletionSource<>();
  sceneObject()->SetShown(true);
  if (engine::Text* label = _loseText.get()) label->SetText(LoseText(result));
  if (engine::Button* button = _continueButton.get()) {
    // The button outlives one showing, so without this a second ShowView would stack another
    // listener on it.
    button->onClick.RemoveAllListeners();
    engine::Ref<LoseView> self = this;
    button->onClick.AddListener([self] {
      if (LoseView* view = self.get()) view->_task.TrySetResult();
    });
  }
  return _task.Task();
}
