// The gamepad: raw axes to sticks and triggers with dead zones, button edges through the
// scripted backend, and SDL's game controllers through a virtual pad (no hardware, no display).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/input/sdl_input.h"
#include "engine/runtime/runtime.h"

namespace {
using namespace engine;

struct AxisCase {
  int raw;
  float stick;
  float trigger;
};

TEST(GamepadAxes, RawValuesMapToRangesWithDeadZones) {
  const float stickEdge = GamepadState::kStickDeadZone * 32767.0f;
  const float triggerEdge = GamepadState::kTriggerDeadZone * 32767.0f;
  const AxisCase cases[] = {
      {0, 0.0f, 0.0f},
      {static_cast<int>(stickEdge), 0.0f,
       (GamepadState::kStickDeadZone - GamepadState::kTriggerDeadZone) / (1.0f - GamepadState::kTriggerDeadZone)},
      {-static_cast<int>(stickEdge), 0.0f, 0.0f},       // a trigger never goes negative
      {static_cast<int>(triggerEdge) - 1, 0.0f, 0.0f},  // inside the trigger's dead zone
      {32767, 1.0f, 1.0f},
      {-32768, -1.0f, 0.0f},  // the extra negative step is clamped
      {100000, 1.0f, 1.0f},   // out of range raw values clamp
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_FLOAT_EQ(GamepadState::StickAxis(c.raw), c.stick);
    EXPECT_NEAR(GamepadState::TriggerAxis(c.raw), c.trigger, 1e-4f);
  }
  // Outside the dead zone the value is rescaled: halfway between the edge and full travel is 0.5.
  const int halfway = static_cast<int>((stickEdge + 32767.0f) / 2.0f);
  EXPECT_NEAR(GamepadState::StickAxis(halfway), 0.5f, 1e-3f);
  EXPECT_NEAR(GamepadState::StickAxis(-halfway), -0.5f, 1e-3f);
  // Just past the edge the value starts near zero rather than jumping to the edge's size.
  EXPECT_LT(GamepadState::StickAxis(static_cast<int>(stickEdge) + 50), 0.01f);
  EXPECT_GT(GamepadState::StickAxis(static_cast<int>(stickEdge) + 50), 0.0f);
}

class ScriptedGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    auto input = std::make_unique<ScriptedInput>();
    script = input.get();
    Input::SetBackend(std::move(input));
  }
  void TearDown() override {
    Input::SetBackend(nullptr);
    Runtime::Reset();
  }
  static GamepadState WithA(bool a) {
    GamepadState g;
    g.buttons[static_cast<int>(GamepadButton::A)] = a;
    return g;
  }
  ScriptedInput* script = nullptr;
};

TEST_F(ScriptedGamepadTest, ButtonEdgesAndStateFollowTheFrames) {
  GamepadState tilted = WithA(true);
  tilted.leftX = -0.5f;
  tilted.rightTrigger = 0.75f;
  script->Pad(WithA(false)).Pad(tilted, 2).Pad(WithA(false));
  struct Expect {
    bool held, down, up;
    float leftX;
  };
  const Expect frames[] = {
      {false, false, false, 0.0f}, {true, true, false, -0.5f}, {true, false, false, -0.5f}, {false, false, true, 0.0f}};
  for (size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(i);
    Runtime::Step(0.02f);
    EXPECT_TRUE(Input::gamepad().connected);
    EXPECT_EQ(Input::GetGamepadButton(GamepadButton::A), frames[i].held);
    EXPECT_EQ(Input::GetGamepadButtonDown(GamepadButton::A), frames[i].down);
    EXPECT_EQ(Input::GetGamepadButtonUp(GamepadButton::A), frames[i].up);
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::B));
    EXPECT_FLOAT_EQ(Input::gamepad().leftX, frames[i].leftX);
  }
  // Played out: no pad, and nothing reads as held.
  Runtime::Step(0.02f);
  EXPECT_FALSE(Input::gamepad().connected);
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(ScriptedGamepadTest, UnpluggedWhileHeldReleasesAndResetClears) {
  script->Pad(WithA(true)).Idle(1).Pad(WithA(true));
  Runtime::Step(0.02f);
  EXPECT_TRUE(Input::anyKey());
  Runtime::Step(0.02f);  // the pad is gone with A down: released, never stuck
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
  EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
  Runtime::Step(0.02f);
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
  Runtime::Reset();
  EXPECT_FALSE(Input::gamepad().connected);
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
}

// SDL's virtual joysticks behave as plugged-in controllers without hardware or a display.
class SdlGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    Runtime::Reset();
  }
  void TearDown() override {
    Input::SetBackend(nullptr);
    Runtime::Reset();
    if (m_joystick) SDL_JoystickClose(m_joystick);
    if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  }
  // Plugs a virtual controller in; true when SDL could make one.
  bool Plug() {
    m_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    if (m_index < 0) return false;
    m_joystick = SDL_JoystickOpen(m_index);
    return m_joystick != nullptr;
  }
  void Unplug() {
    SDL_JoystickClose(m_joystick);
    m_joystick = nullptr;
    SDL_JoystickDetachVirtual(m_index);
    m_index = -1;
  }
  void Axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(m_joystick, a, v); }
  void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(m_joystick, b, down ? 1 : 0); }
  static void Frame() { Runtime::Step(1.0f / 60.0f); }

  SDL_Joystick* m_joystick = nullptr;
  int m_index = -1;
};

TEST_F(SdlGamepadTest, ReadsAxesAndButtonsOfAPlugPresentAtStart) {
  if (!Plug()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  Input::SetBackend(std::make_unique<SdlInput>());
  Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up: SDL says negative, we say positive
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, 1000);   // resting noise inside the dead zone
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  const GamepadState& g = Input::gamepad();
  ASSERT_TRUE(g.connected);
  EXPECT_FLOAT_EQ(g.rightTrigger, 1.0f);
  EXPECT_FLOAT_EQ(g.leftTrigger, 0.0f);
  EXPECT_FLOAT_EQ(g.leftX, -1.0f);
  EXPECT_FLOAT_EQ(g.leftY, 1.0f);
  EXPECT_FLOAT_EQ(g.rightX, 0.0f);
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::B));

  Button(SDL_CONTROLLER_BUTTON_A, false);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Frame();
  EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
  EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::DPadLeft));
}

TEST_F(SdlGamepadTest, FollowsUnplugAndPlugWhileRunning) {
  Input::SetBackend(std::make_unique<SdlInput>());
  Frame();
  EXPECT_FALSE(Input::gamepad().connected);
  if (!Plug()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  Frame();
  EXPECT_TRUE(Input::gamepad().connected);
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
  Unplug();
  Frame();
  EXPECT_FALSE(Input::gamepad().connected);
  EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));  // a pulled pad lets go of its buttons
  ASSERT_TRUE(Plug());
  Frame();
  EXPECT_TRUE(Input::gamepad().connected);
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
}

}  // namespace
