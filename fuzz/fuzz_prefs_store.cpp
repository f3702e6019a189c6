// Bytes on disk where the preference store should be: opening must never crash or hang, a file
// that is not a store is moved aside, and the store that opens takes a commit.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/prefs_backend.h"
#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace {
fs::path& Folder() {
  static fs::path folder;
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  Folder() = fs::temp_directory_path() / ("crestrun-fuzz-prefs-" + std::to_string(getpid()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder(), ec);
  const fs::path store = Folder() / "prefs.sqlite3";
  std::ofstream(store, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    auto backend = engine::OpenSqlitePrefs(store.string());
    (void)backend->LoadAll();
    (void)backend->Commit(false, {{"Currency", engine::PrefValue{1}}});
  }
  fs::remove_all(Folder(), ec);
  return 0;
}
