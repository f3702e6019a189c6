#pragma once
// SaveNoticeBanner: puts what the store says about saving (engine::Preferences::Notice, in the
// player's words: a full disk, a read-only folder, another copy of the game...) on screen. The
// banner shows while there is a notice, its text follows the notice as it changes, and it goes
// once saving works again. It sits on an object that is always shown; the banner is its child.
#include <string>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

class SaveNoticeBanner : public engine::Script {
 public:
  // --- authored ---
  engine::Ref<engine::SceneObject> _banner;
  engine::Ref<engine::Text> _text;

  // Reads the notice and brings the banner in line; runs every frame, paused or not.
  void Refresh();
  void OnFrame() override { Refresh(); }

  const std::string& shownNotice() const { return m_notice; }

 private:
  std::string m_notice;
  bool m_applied = false;  // the banner matches m_notice
};
