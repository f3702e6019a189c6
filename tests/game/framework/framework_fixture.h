#pragma once
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/runtime/runtime.h"

// Every framework test starts from an empty runtime with a seeded random source.
class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Random::InitState(1234);
  }
  void TearDown() override { engine::Runtime::Reset(); }
};
