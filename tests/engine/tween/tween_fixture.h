/*
 * Gives the tween tests a 60 Hz frame length, a stepping helper and a base fixture that starts
 * each test from a reset runtime and a fixed random seed.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"

namespace tween_test {

constexpr float kFrame = 1.0f / 60.0f;

inline void Frames(int n, float dt = kFrame) {
  for (int i = 0; i < n; ++i) engine::Runtime::Step(dt);
}

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Random::InitState(3);
  }
  // Tweens left running may hold references to locals of the finished test body, so they are
  // dropped before anything steps again.
  void TearDown() override { engine::Runtime::Reset(); }
};

}  // namespace tween_test
