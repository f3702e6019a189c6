#pragma once
// Watching a level file: every time it is saved (written and closed, or moved into place as
// editors that save through a temporary file do), `round` runs once the writes have settled. A
// change that only brings back the bytes the last round left (the bake's own write) runs nothing.
#include <filesystem>
#include <functional>

namespace crestrun_author {

// Runs `round` at once and then after every save of `file`, until `rounds` rounds have run
// (0: until SIGINT or SIGTERM). False when the file's folder cannot be watched.
bool WatchFile(const std::filesystem::path& file, const std::function<void()>& round, int rounds);

}  // namespace crestrun_author
