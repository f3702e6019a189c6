/*
 * Gives component tests a freshly reset runtime and a fixed random seed, then resets the runtime
 * afterwards.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/runtime/runtime.h"

class ComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Random::InitState(99);
  }
  void TearDown() override { engine::Runtime::Reset(); }
};
