#pragma once
// Shared fixture pieces for the preference tests: a clean runtime, an in-memory store, and a
// scratch folder per test under the build's test-out directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "tests/test_out.h"

namespace prefs_test {

inline std::filesystem::path ScratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return test_out::FreshFolder(std::filesystem::path("prefs") / name);
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Random::InitState(20261222);
    engine::Preferences::UseMemory();
  }
  void TearDown() override {
    // Leaves no file open for the next test.
    engine::Preferences::UseMemory();
    engine::Runtime::Reset();
  }
};

}  // namespace prefs_test
