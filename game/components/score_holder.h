#pragma once
// ScoreHolder: shows the current score and the best score, which it keeps in the preference
// store under "Best". The first holder created is the one others reach through scoreHolder.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Text;
}

class ScoreHolder : public engine::Script {
 public:
  engine::Ref<engine::Text> scoreText;
  engine::Ref<engine::Text> bestScoreText;
  int score = 0;

  static inline engine::Ref<ScoreHolder> scoreHolder;

  void OnCreate() override;
  void SetScore(int n);
  void UpdateBestScore(int n);
  void ResetHighScore();
};
