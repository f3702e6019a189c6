// The gamepad as a virtual finger: the throttle puts it down at the screen centre, the stick
// slides it, letting go lifts it; the car answers with the touch's control law.
#include <cmath>

#include "driving_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/driving/pad_default_button.h"

using namespace engine;
using driving_test::kStep;

namespace {

GamepadState Pad(float trigger, float stickX = 0.0f, bool a = false) {
  GamepadState g;
  g.rightTrigger = trigger;
  g.leftX = stickX;
  g.buttons[static_cast<int>(GamepadButton::A)] = a;
  return g;
}

class GamepadListenerTest : public driving_test::TouchEventsTest {
 protected:
  void SetUp() override {
    TouchEventsTest::SetUp();
    listener = MakeListener();
  }
  InputListener* listener = nullptr;
};

TEST_F(GamepadListenerTest, ThrottleHoldsAFingerAtTheCentreThatTheStickSlides) {
  struct Case {
    const char* name;
    GamepadState held;
    float perFrame;  // expected sideways pixels per frame while held
  };
  const float full = InputListener::kPadSlideSpeed * static_cast<float>(Screen::width()) * kStep;
  const Case cases[] = {{"trigger, stick left", Pad(1.0f, -1.0f), -full},
                        {"trigger, stick at rest", Pad(0.8f, 0.0f), 0.0f},
                        {"A, stick half right", Pad(0.0f, 0.5f, true), 0.5f * full}};
  const Vector3 centre{Screen::width() * 0.5f, Screen::height() * 0.5f, InputListener::kTouchDepth};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    touches->Pad(c.held, 4).Pad(Pad(0.0f, c.held.leftX));
    Frames(1);
    ASSERT_EQ(Kinds(), "B");
    EXPECT_EQ(events[0].position, centre);
    EXPECT_TRUE(InputListener::mouseDown);
    EXPECT_TRUE(listener->padFingerDown());
    Frames(3);
    ASSERT_EQ(Kinds(), "BHHH");
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(events[i].position.x - centre.x, c.perFrame * i, 1e-3f);
    EXPECT_FLOAT_EQ(events[3].position.y, centre.y);
    EXPECT_NEAR(InputListener::InputViewportPositionChange.x, c.perFrame * 3 / Screen::width(), 1e-5f);
    Frames(1);  // let go: the finger lifts where it was, without moving further
    ASSERT_EQ(Kinds(), "BHHHE");
    EXPECT_NEAR(events[4].position.x, events[3].position.x, 1e-3f);
    EXPECT_FALSE(InputListener::mouseDown);
  }
}

TEST_F(GamepadListenerTest, TriggerPressesPastHalfAndReleasesBelowAThird) {
  struct Step {
    float trigger;
    bool down;
  };
  const Step steps[] = {{0.0f, false}, {0.45f, false}, {0.55f, true}, {0.35f, true},
                        {0.6f, true},  {0.25f, false}, {0.4f, false}};
  for (const Step& s : steps) touches->Pad(Pad(s.trigger));
  for (const Step& s : steps) {
    SCOPED_TRACE(s.trigger);
    Frames(1);
    EXPECT_EQ(InputListener::mouseDown, s.down);
  }
  EXPECT_EQ(Kinds(), "BHHE");
}

TEST_F(GamepadListenerTest, UnpluggingWhileHeldLiftsTheFingerAndATouchTakesOver) {
  touches->Pad(Pad(1.0f), 2).Idle(1);
  Frames(3);
  EXPECT_EQ(Kinds(), "BHE");
  EXPECT_FALSE(InputListener::mouseDown);

  // A real finger while the pad holds: the finger's own events, no stuck virtual finger after.
  events.clear();
  touches->Pad(Pad(1.0f)).Press({100, 100}).Hold(1).Release().Idle(1);
  Frames(1);
  EXPECT_TRUE(listener->padFingerDown());
  Frames(4);
  EXPECT_EQ(Kinds(), "BBHE");
  EXPECT_EQ(events[1].position, Vector3(100, 100, InputListener::kTouchDepth));
  EXPECT_FALSE(listener->padFingerDown());
  EXPECT_FALSE(InputListener::mouseDown);
}

TEST_F(GamepadListenerTest, APressesTheControlAtTheScreenCentreOnceAndTheTriggerDoesNot) {
  // A button over the middle of the screen, as the menu's play area and the result screens' are.
  SceneObject* canvas = SceneObject::CreateUI("Screens");
  canvas->Add<Canvas>();
  SceneObject* go = SceneObject::CreateUI("Play", canvas->transform());
  go->rectTransform()->anchorMin = go->rectTransform()->anchorMax = {0.5f, 0.5f};
  go->rectTransform()->sizeDelta = {200, 200};
  go->Add<Image>();
  int clicks = 0;
  go->Add<Button>()->onClick.AddListener([&] { ++clicks; });
  Frames(1);

  touches->Pad(Pad(1.0f), 3).Pad(Pad(0.0f)).Pad(Pad(0.0f, 0.0f, true), 3).Pad(Pad(0.0f)).Pad(Pad(0.0f));
  Frames(4);
  EXPECT_EQ(clicks, 0);
  Frames(3);
  EXPECT_EQ(clicks, 0);  // a press completes on letting go, like a finger's
  Frames(2);
  EXPECT_EQ(clicks, 1);
}

// A result screen's main button sits low on the screen: A presses it wherever it is, once it has
// popped in, and holding A on does not open the throttle afterwards.
TEST_F(GamepadListenerTest, APressesAShownMainButtonInsteadOfTheCentreAndDoesNotThrottle) {
  SceneObject* canvas = SceneObject::CreateUI("Screens");
  canvas->Add<Canvas>();
  auto button = [&](const char* name, float y, int& clicks) {
    SceneObject* go = SceneObject::CreateUI(name, canvas->transform());
    go->rectTransform()->anchorMin = go->rectTransform()->anchorMax = {0.5f, y};
    go->rectTransform()->sizeDelta = {200, 100};
    go->Add<Image>();
    go->Add<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    return go;
  };
  int centre = 0, main = 0, other = 0;
  button("Centre", 0.5f, centre);
  SceneObject* cont = button("Continue", 0.1f, main);
  cont->Add<PadDefaultButton>();
  SceneObject* hidden = button("Hidden", 0.2f, other);
  hidden->Add<PadDefaultButton>();
  // Enabled last, but still at zero scale (popping in): not shown.
  hidden->transform()->SetLocalScale(Vector3::zero());
  Frames(1);
  ASSERT_EQ(PadDefaultButton::Shown(), cont->Get<Button>());

  touches->Pad(Pad(0.0f, 0.0f, true), 4).Pad(Pad(0.0f)).Pad(Pad(0.0f));
  Frames(6);
  EXPECT_EQ(main, 1);
  EXPECT_EQ(centre, 0);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(Kinds(), "") << "the press was spent on the button, not on the throttle";

  // A button that cannot be pressed, or is gone, hands A back to the centre and the throttle.
  cont->Get<Button>()->SetInteractable(false);
  EXPECT_EQ(PadDefaultButton::Shown(), nullptr);
  touches->Pad(Pad(0.0f, 0.0f, true), 2).Pad(Pad(0.0f)).Pad(Pad(0.0f));
  Frames(6);
  EXPECT_EQ(main, 1);
  EXPECT_EQ(centre, 1);
  EXPECT_EQ(Kinds().front(), 'B');
}

class GamepadCarTest : public driving_test::CarOnFlatGroundTest {
 protected:
  void SetUp() override {
    CarOnFlatGroundTest::SetUp();
    drive = car->StartPlayerAsync(false);
  }
};

TEST_F(GamepadCarTest, TriggerThrottlesOnTheNextStepAndReleaseHandbrakes) {
  touches->Pad(Pad(1.0f), 30).Pad(Pad(0.0f), 2);
  Frames(1);  // the press, seen after this frame's physics step
  EXPECT_FLOAT_EQ(car->curThrot, car->ThrottleInput);
  Frames(1);  // the next physics step hands it to the vehicle
  EXPECT_FLOAT_EQ(vehicle->throttleInput, car->ThrottleInput);
  EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 0.0f);
  const float startZ = car->transform()->position().z;
  Frames(28);
  EXPECT_GT(car->transform()->position().z - startZ, 0.2f);
  EXPECT_FLOAT_EQ(vehicle->steerInput, 0.0f);  // a resting stick drives straight
  Frames(2);                                   // the release frame, then the next physics step
  EXPECT_FLOAT_EQ(vehicle->throttleInput, 0.0f);
  EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 1.0f);
}

TEST_F(GamepadCarTest, StickSteersTowardsItsSide) {
  struct Case {
    float stickX;
    float sign;
  };
  // The resting stick first: the wheels take a while to come back from a turn.
  const Case cases[] = {{0.0f, 0.0f}, {-1.0f, -1.0f}, {0.6f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stickX);
    touches->Pad(Pad(1.0f, c.stickX), 10).Pad(Pad(0.0f), 5);
    float steer = 0.0f;
    Run(0.2f, [&] { steer = vehicle->steerInput; });
    if (c.sign == 0.0f)
      EXPECT_FLOAT_EQ(steer, 0.0f);
    else
      EXPECT_GT(steer * c.sign, 0.1f);
    Frames(5);
    EXPECT_FLOAT_EQ(vehicle->handbrakeInput, 1.0f);
    EXPECT_FLOAT_EQ(car->tarSteer, 0.0f);  // a lifted finger steers nothing
  }
}

}  // namespace
