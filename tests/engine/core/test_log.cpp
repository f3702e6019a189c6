/*
 * Logs lines while captures are alive and checks what each one recorded, then checks the text made
 * from caught exceptions.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"

using namespace engine;

TEST(Log, CapturesSeeExactLinesWithLevels) {
  LogCapture outer;
  {
    LogCapture inner;
    Log::Info("Process::Performing::Boot");
    Log::Warning("ERROR: Insufficient currency for upgrade!");
    EXPECT_TRUE(inner.Contains(LogLevel::Info, "Process::Performing::Boot"));
    EXPECT_TRUE(inner.Contains(LogLevel::Warning, "ERROR: Insufficient currency for upgrade!"));
    // Contains wants the whole line; a part of it matches through ContainsFragment.
    EXPECT_FALSE(inner.Contains("Process::Performing"));
    EXPECT_TRUE(inner.ContainsFragment("Performing"));
  }
  Log::Error("after");
  // The inner capture did not keep its two lines from the outer one.
  EXPECT_EQ(outer.entries().size(), 3u);
  EXPECT_EQ(outer.Count(LogLevel::Error), 1);
}

TEST(Log, DescribesCaughtExceptions) {
  auto describe = [](auto thrower) {
    try {
      thrower();
    } catch (...) {
      // std::current_exception is null outside a handler, so the call belongs here.
      return Log::Describe(std::current_exception());
    }
    return std::string("nothing thrown");
  };
  EXPECT_EQ(describe([] { throw std::runtime_error("boom"); }), "boom");
  EXPECT_EQ(describe([] { throw 42; }), "unknown exception");
}
