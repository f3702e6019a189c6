#include "game/screens/lose_view.h"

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

engine::Task<> LoseView::ShowView(PlayerResult result) {
  _task = engine::CompletionSource<>();
  sceneObject()->SetShown(true);
  if (engine::Text* label = _loseText.get()) label->SetText(LoseText(result));
  if (engine::Button* button = _continueButton.get()) {
    button->onClick.RemoveAllListeners();
    engine::Ref<LoseView> self = this;
    button->onClick.AddListener([self] {
      if (LoseView* view = self.get()) view->_task.TrySetResult();
    });
  }
  return _task.Task();
}
