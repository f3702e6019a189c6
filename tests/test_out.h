#pragma once
// Scratch folders for what tests write: under CRESTRUN_TEST_OUT (ctest points it at the build's
// test-out folder), or under crestrun-test-out in the system's temp folder when a test binary
// runs on its own.
#include <cstdlib>
#include <filesystem>

namespace test_out {

inline std::filesystem::path Root() {
  const char* out = std::getenv("CRESTRUN_TEST_OUT");
  return out && *out ? std::filesystem::path(out) : std::filesystem::temp_directory_path() / "crestrun-test-out";
}

// The folder `sub` under the scratch root, created if missing; what it holds is kept.
inline std::filesystem::path Folder(const std::filesystem::path& sub) {
  std::filesystem::path dir = Root() / sub;
  std::filesystem::create_directories(dir);
  return dir;
}

// The folder `sub` under the scratch root, emptied of whatever an earlier run left there.
inline std::filesystem::path FreshFolder(const std::filesystem::path& sub) {
  std::filesystem::path dir = Root() / sub;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace test_out
