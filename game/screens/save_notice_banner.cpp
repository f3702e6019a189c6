/*
 * Copies the store's notice to the screen only when it changes; m_applied forces the first pass,
 * when an empty notice equals the empty default.
 */
#include "game/screens/save_notice_banner.h"

#include <utility>

#include "engine/prefs/preferences.h"
#include "engine/runtime/scene_object.h"
#include "engine/ui/text.h"

void SaveNoticeBanner::Refresh() {
  std::string notice = engine::Preferences::Notice();
  if (m_applied && notice == m_notice) return;
  m_notice = std::move(notice);
  m_applied = true;
  if (engine::Text* text = _text.get()) text->SetText(m_notice);
  if (engine::SceneObject* banner = _banner.get()) banner->SetShown(!m_notice.empty());
}
