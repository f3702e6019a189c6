// The touch listener's events and shared positions, and the joystick's base, knob, indicator and
// measurements.

#include "driving_fixture.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"

using namespace engine;
using driving_test::DrivingTest;

namespace {

using InputListenerTest = driving_test::TouchEventsTest;

TEST_F(InputListenerTest, OneFingerRaisesBeginHoldAndEndAroundMouseDown) {
  MakeListener();
  touches->Press({320, 180}).MoveTo({640, 180}).Hold(1).Release();
  Frames(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, 'B');
  EXPECT_EQ(events[0].position, Vector3(320, 180, 10));
  EXPECT_FALSE(events[0].mouseDownDuring);  // raised before mouseDown changes
  EXPECT_TRUE(InputListener::mouseDown);
  // On the 1280 x 720 screen, 320 / 1280 and 180 / 720 both give 0.25; z keeps the touch depth of
  // 10.
  EXPECT_EQ(InputListener::InputViewportPosition, Vector3(0.25f, 0.25f, 10));
  EXPECT_EQ(InputListener::InputViewportPositionChange, Vector3::zero());
  EXPECT_FLOAT_EQ(InputListener::InputWorldPosition.z, 0.0f);

  Frames(2);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].kind, 'H');
  EXPECT_EQ(events[2].kind, 'H');
  // The change is measured from where the finger went down, not from the previous frame: (640 -
  // 320) / 1280 = 0.25, and the held frame after the move leaves it there.
  EXPECT_EQ(InputListener::InputViewportPositionChange, Vector3(0.25f, 0, 0));

  Frames(1);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].kind, 'E');
  EXPECT_TRUE(events[3].mouseDownDuring);
  EXPECT_FALSE(InputListener::mouseDown);

  // After the finger lifts the last position stays until the next touch.
  Frames(5);
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(InputListener::InputViewportPosition, Vector3(0.5f, 0.25f, 10));
}

TEST_F(InputListenerTest, TwoFingersMoveThePositionsButRaiseNothing) {
  MakeListener();
  // Both fingers begin in the same frame. The shared positions follow finger 0, whose (128, 72) is
  // a tenth of the screen each way.
  touches->Frame({{{0, TouchPhase::Began, {128, 72}}, {1, TouchPhase::Began, {1000, 600}}}, {}}).Hold(3);
  Frames(4);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(InputListener::mouseDown);
  EXPECT_EQ(InputListener::TouchPosition, Vector3(128, 72, 10));
  EXPECT_EQ(InputListener::InputViewportPosition, Vector3(0.1f, 0.1f, 10));
}

TEST_F(InputListenerTest, ResetClearsATouchThatEndedUnderASecondFinger) {
  InputListener* listener = MakeListener();
  // Finger 0 lifts while finger 1 is still down, so its end does not clear mouseDown; the flag
  // stays true until Reset.
  touches->Press({100, 100}).Frame({{{1, TouchPhase::Began, {900, 500}}}, {}}).Release(0).Hold(2);
  Frames(5);
  EXPECT_TRUE(InputListener::mouseDown);
  listener->Reset();
  EXPECT_FALSE(InputListener::mouseDown);
}

TEST_F(InputListenerTest, SharedCameraIsTheMainOneOrElseTheFirstFound) {
  auto* first = SceneObject::Create("First")->Add<Camera>();
  SceneObject::Create("Second")->Add<Camera>();
  auto* listener = SceneObject::Create("Listener")->Add<InputListener>();
  EXPECT_EQ(InputListener::cam.get(), first);
  EXPECT_EQ(listener->camera.get(), first);

  // The tagged camera comes last, so being found first cannot explain why the second listener
  // picks it. That listener also replaces the shared camera set by the first one.
  auto* mainGo = SceneObject::Create("Main");
  mainGo->SetTag("MainCamera");
  auto* main = mainGo->Add<Camera>();
  SceneObject::Create("Listener2")->Add<InputListener>();
  EXPECT_EQ(InputListener::cam.get(), main);
}

TEST_F(InputListenerTest, WithoutACameraTheScreenIsTheViewport) {
  SceneObject::Create("Listener")->Add<InputListener>();
  touches->Press({640, 180});
  Frames(1);
  EXPECT_EQ(InputListener::InputViewportPosition, Vector3(0.5f, 0.25f, 10));
  EXPECT_EQ(events.size(), 1u);
}

// Every joystick test starts with a size of 100, which acts as the radius R in the expected values
// below. A test that needs other settings changes them after this set-up.
class JoystickTest : public DrivingTest {
 protected:
  void SetUp() override {
    DrivingTest::SetUp();
    tuning->JoystickSize = 100.0f;
    tuning->ShowJoystick = true;
    MakeListener();
    joystick = MakeJoystick();
  }
  Joystick* joystick = nullptr;
};

TEST_F(JoystickTest, BaseIsDraggedBehindTheFingerAndTheIndicatorHeadsRight) {
  const float restX = joystick->centerBaseX;
  const float rightX = joystick->RightMostAnchor->position().x;
  ASSERT_GT(rightX, restX);
  // The finger travels 300 to the right, three times the radius, so the base has to follow. It
  // ends one radius behind, at 600 - 100 = 500, and the knob offset (600 - 500) / 100 gives a
  // normalised x of 1.
  touches->Press({300, 300}).Hold(2).Drag({600, 300}, 15).Hold(60);
  Frames(4);
  EXPECT_EQ(joystick->startPos, Vector2(300, 300));
  EXPECT_TRUE(joystick->ball1->sceneObject()->shownSelf());
  Frames(15 + 30);
  EXPECT_NEAR(joystick->startPos.x, 500.0f, 1e-2f);  // R to the left of the finger
  EXPECT_NEAR(joystick->startPos.y, 300.0f, 1e-2f);
  EXPECT_EQ(joystick->MoveVecNormal, Vector2(1, 0));
  EXPECT_EQ(joystick->ball1->anchoredPosition, joystick->startPos);
  EXPECT_NEAR(joystick->ball2->anchoredPosition.x, 600.0f, 1e-2f);
  // Held still: no movement however far the knob is out.
  EXPECT_EQ(joystick->MoveChange, Vector2::zero());
  EXPECT_NEAR(joystick->CenterBall->position().x, rightX, 1.0f);

  // Lifting the finger sends the indicator back to its resting place and hides both balls. The 60
  // frames leave time for the eased return.
  touches->Release();
  Frames(60);
  EXPECT_EQ(joystick->MoveVecNormal, Vector2::zero());
  EXPECT_NEAR(joystick->CenterBall->position().x, restX, 1.0f);
  EXPECT_FALSE(joystick->ball1->sceneObject()->shownSelf());
  EXPECT_FALSE(joystick->ball2->sceneObject()->shownSelf());
}

// Each step closes the indicator's gap to its target by 10 x the step duration, once: at large
// steps a second application would overshoot.
TEST_F(JoystickTest, TheIndicatorClosesItsGapOncePerStep) {
  // The step length is global state, so it is saved here and put back after the loop for the tests
  // that follow.
  const float savedStep = engine::Time::fixedDeltaTime;
  for (const float step : {0.02f, 0.05f}) {
    SCOPED_TRACE(step);
    // Rebuilding the scene gives the second step length a joystick at rest instead of one already
    // pushed to the right.
    TearDown();
    SetUp();
    engine::Time::fixedDeltaTime = step;
    touches->Press({300, 300}).Hold(1).MoveTo({600, 300}).Hold(20);
    // These three steps use up the press, the hold and the jump to 600, so the loop below starts
    // with the right anchor as the target.
    for (int i = 0; i < 3; ++i) engine::Runtime::Step(step);
    const float target = joystick->RightMostAnchor->position().x;
    for (int i = 0; i < 6; ++i) {
      const float before = joystick->CenterBall->position().x;
      engine::Runtime::Step(step);
      // With a step of 0.02 a fifth of the remaining gap closes each time, with 0.05 half of it.
      const float expected = before + (target - before) * 10.0f * step;
      EXPECT_NEAR(joystick->CenterBall->position().x, expected, 0.05f) << "step " << i;
      EXPECT_LE(joystick->CenterBall->position().x, target + 1e-3f);
    }
  }
  engine::Time::fixedDeltaTime = savedStep;
}

TEST_F(JoystickTest, MoveChangeIsTheStepsMovementCappedAtItsMaximum) {
  struct Case {
    float dx, dy, expectedLength;
  };
  // Lengths are 5, 30, 400 and 500; the last two exceed the joystick size and are cut to 100.
  const Case cases[] = {{3, 4, 5}, {-30, 0, 30}, {400, 0, 100}, {-300, -400, 100}};
  touches->Press({640, 360}).Hold(3);
  Frames(4);
  Vector2 at{640, 360};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    at += Vector2{c.dx, c.dy};
    touches->MoveTo(at).Hold(3);
    float longest = 0;
    Vector2 longestChange;
    // Four frames play the move and its three holds. Keeping the longest change avoids depending
    // on which of those frames shows it.
    for (int i = 0; i < 4; ++i) {
      Frames(1);
      if (joystick->MoveChange.magnitude() > longest) {
        longest = joystick->MoveChange.magnitude();
        longestChange = joystick->MoveChange;
      }
    }
    EXPECT_NEAR(longest, c.expectedLength, 1e-3f);
    // The cap keeps the direction.
    EXPECT_NEAR(longestChange.x / longest, c.dx / Vector2(c.dx, c.dy).magnitude(), 1e-4f);
    // By the last held frame the movement is over, so the change must be back to zero and cannot
    // leak into the next case.
    EXPECT_EQ(joystick->MoveChange, Vector2::zero());
  }
}

TEST_F(JoystickTest, HiddenJoystickStillMeasures) {
  tuning->ShowJoystick = false;
  touches->Press({300, 300}).Hold(2).MoveTo({350, 300}).Hold(5);
  bool everShown = false;
  float biggestChange = 0;
  // Nine frames cover the whole script: press, two holds, the move and five holds. The balls are
  // checked after each one, so even a brief appearance would be caught.
  for (int i = 0; i < 9; ++i) {
    Frames(1);
    everShown = everShown || joystick->ball1->sceneObject()->shownSelf() || joystick->ball2->sceneObject()->shownSelf();
    biggestChange = std::max(biggestChange, joystick->MoveChange.x);
  }
  EXPECT_FALSE(everShown);
  // A move of 50 against a radius of 100 gives 0.5, the same as for a visible joystick.
  EXPECT_NEAR(joystick->MoveVecNormal.x, 0.5f, 1e-4f);
  EXPECT_NEAR(biggestChange, 50.0f, 1e-3f);
}

TEST_F(JoystickTest, VisualsFadeOutWhenTheDriveEnds) {
  auto* ball = joystick->CenterBall->sceneObject()->Get<Image>();
  auto* slider = joystick->Slider->sceneObject()->Get<Image>();
  joystick->DisableJoystickVisuals();
  Run(0.25f);
  // Partly transparent at 0.25 s and fully by 0.65 s, so this is a gradual fade and not a switch.
  EXPECT_GT(ball->color.a, 0.0f);
  EXPECT_LT(ball->color.a, 1.0f);
  Run(0.4f);
  EXPECT_FLOAT_EQ(ball->color.a, 0.0f);
  EXPECT_FLOAT_EQ(slider->color.a, 0.0f);
  // Fading the visuals must not drop the joystick as the shared instance.
  EXPECT_EQ(Joystick::Inst.get(), joystick);
}

}  // namespace
