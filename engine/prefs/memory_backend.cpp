/*
 * Applies a batch of preference changes to an in-memory map, or refuses it untouched when set to
 * fail.
 */
#include "engine/prefs/prefs_backend.h"

namespace engine {

bool MemoryPrefsBackend::Commit(bool clearFirst, const std::vector<PrefChange>& changes) {
  if (m_failCommits) return false;
  if (clearFirst) m_values.clear();
  for (const PrefChange& c : changes) {
    if (c.value)
      m_values[c.key] = *c.value;
    else
      m_values.erase(c.key);
  }
  ++m_commits;
  return true;
}

}  // namespace engine
