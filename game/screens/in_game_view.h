#pragma once
// InGameView: the HUD while the car drives: level number, wallet with a count-up, progress bar
// from start to finish and the steering hint, which hides at most once per scene.
// The operations the level service and the car call are virtual so that tests of those callers
// can stand in for the HUD.
#include "engine/core/channel.h"
#include "engine/runtime/object.h"
#include "game/screens/canvas_view.h"

namespace engine {
class Animation;
class Image;
class Text;
}  // namespace engine

class InGameView : public CanvasView {
 public:
  // The HUD's buttons; the scene flow pauses (or resumes) and the game manager restarts the level.
  static inline engine::Channel<> PausePressed;
  static inline engine::Channel<> RestartPressed;

  // --- authored ---
  engine::Ref<engine::Text> _money;
  engine::Ref<engine::Text> _level;
  engine::Ref<engine::Image> _progress;  // filled image, 0..1
  engine::Ref<engine::Text> _steerTutorialText;
  engine::Ref<engine::Image> _steerTutorialImage;
  engine::Ref<engine::Animation> _tutor;  // looping hint animation

  InGameView();

  // Takes the place of the base's creation step: the HUD uses no canvas group.
  void OnCreate() override;

  virtual void ShowView(int level, int money, bool isShowSteerTutorial);
  // Counts the wallet label up (or down) to `money` over 0.5 s of real time.
  virtual void SetMoney(int money);
  // Fraction of the way from the start to the finish; clamped to 0..1 for the bar.
  virtual void SetProgress(float progress);
  // The player really steers: the text fades at once, the picture after 1.75 s.
  virtual void DisableSteerTutorial();
  virtual void DisableSteerTutorialEndLevel();
  virtual void CloseView();

  void PauseOn();
  void PauseOff();
  void OnPauseButton();
  void OnRestartButton();

  int moneyCount() const { return _moneyCount; }
  bool isAnimated() const { return _isAnimated; }

 private:
  void ShowMoney();

  engine::Subscription m_steerHintDone;  // PlayerControls::SteerHintDone, from creation on
  engine::Subscription m_driveEnded;     // PlayerControls::DriveEnded, likewise

  int _moneyCount = 0;
  bool _isAnimated = false;
};
