#pragma once
// LoseView: the lose screen: why the drive failed and a continue button. It never hides itself;
// the scene is replaced once the level service goes on.
#include "engine/async/task.h"
#include "engine/runtime/object.h"
#include "game/screens/canvas_view.h"
#include "game/shared_types.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class LoseView : public CanvasView {
 public:
  // --- authored ---
  engine::Ref<engine::Button> _continueButton;
  engine::Ref<engine::Text> _loseText;  // rich text

  // Completes once, when the player presses continue. Virtual so that tests of the level
  // service can stand in for the screen.
  virtual engine::Task<> ShowView(PlayerResult result);

  // The reason shown for a result ("" for a finished drive).
  static const char* LoseText(PlayerResult result);

 private:
  engine::CompletionSource<> _task;
};
