#pragma once
// LoseView: the lose screen: why the drive failed and a continue button. It never hides itself;
// the scene is replaced once the level service goes on.
#include <string>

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
  engine::Ref<engine::Button> _continueButton;  // the retry: the level's scene loads again
  engine::Ref<engine::Text> _loseText;          // rich text
  engine::Ref<engine::Text> _progressText;      // optional: the share of the track reached, "62%"
  engine::Ref<engine::Text> _coinsText;         // optional: the coins picked up, which the wallet keeps

  // Completes once, when the player presses continue. Virtual so that tests of the level
  // service can stand in for the screen.
  virtual engine::Task<> ShowView(PlayerResult result);

  // What the failed drive achieved, shown with the reason: the share of the track from start to
  // finish (clamped to 0..1) and the coins it picked up.
  void SetDriveSummary(float trackShare, int coinsKept);

  // The reason shown for a result ("" for a finished drive).
  static const char* LoseText(PlayerResult result);
  // A share of the track as the screen shows it: 0.62 reads "62%".
  static std::string PercentText(float trackShare);

 private:
  engine::CompletionSource<> _task;
};
