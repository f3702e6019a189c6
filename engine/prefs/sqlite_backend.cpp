#include "engine/prefs/prefs_backend.h"

namespace engine {

std::unique_ptr<PrefsBackend> OpenSqlitePrefs(const std::string&) { return std::make_unique<MemoryPrefsBackend>(); }

}  // namespace engine
