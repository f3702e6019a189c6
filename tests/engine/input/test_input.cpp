// Input through the scripted backend, stepped by the runtime; Screen sizes and resize events.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/runtime.h"

namespace {
using namespace engine;

// Input and Runtime are reached through static calls, so their state would carry over between
// tests; the fixture resets both and removes the backend before and after each one.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Input::SetBackend(nullptr);
  }
  void TearDown() override {
    Input::SetBackend(nullptr);
    Runtime::Reset();
  }
  // Installs a fresh script and hands its ownership to Input. The returned reference is for adding
  // steps afterwards and must not be used once another backend is set.
  ScriptedInput& Scripted() {
    auto s = std::make_unique<ScriptedInput>();
    ScriptedInput* raw = s.get();
    Input::SetBackend(std::move(s));
    return *raw;
  }
  static void Frame() { Runtime::Step(1.0f / 60.0f); }
};

// Running without a backend is a valid state: a frame can be stepped and every query here reads as
// nothing.
TEST_F(InputTest, NullBackendReportsNothing) {
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::anyKey());
  EXPECT_FALSE(Input::quitRequested());
}

TEST_F(InputTest, SingleTouchGoesThroughEveryPhase) {
  // Press and Release take one frame each, and the drag spreads its 60 units over two frames,
  // hence the delta of 30 in each. With the hold this makes the five rows below, then one idle
  // frame.
  Scripted().Press({100, 200}).Drag({160, 200}, 2).Hold(1).Release().Idle(1);
  struct Expected {
    TouchPhase phase;
    Vector2 position;
    Vector2 delta;
  };
  const Expected frames[] = {
      {TouchPhase::Began, {100, 200}, {0, 0}},  {TouchPhase::Moved, {130, 200}, {30, 0}},
      {TouchPhase::Moved, {160, 200}, {30, 0}}, {TouchPhase::Stationary, {160, 200}, {0, 0}},
      {TouchPhase::Ended, {160, 200}, {0, 0}},
  };
  for (const Expected& e : frames) {
    Frame();
    // Stops the test before GetTouch is called with an index that has no touch. The pointer
    // difference is the row number.
    ASSERT_EQ(Input::touchCount(), 1) << "frame " << (&e - frames);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, e.phase) << "frame " << (&e - frames);
    EXPECT_EQ(t.position, e.position);
    EXPECT_EQ(t.deltaPosition, e.delta);
    EXPECT_EQ(t.fingerId, 0);
  }
  // A finished touch is listed for the one frame in which it ends and is gone in the next.
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FirstTouchDrivesTheMouse) {
  Scripted().Press({10, 20}).MoveTo({30, 40}).Release().Idle(1);
  Frame();
  // On the press frame both the edge and the held state are true; on the release frame the up edge
  // is true while held is already false.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), (Vector3{10, 20, 0}));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), (Vector3{30, 40, 0}));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // The pointer stays where it was lifted.
  EXPECT_EQ(Input::mousePosition(), (Vector3{30, 40, 0}));
}

TEST_F(InputTest, SecondFingerJoinsAfterTheFirstAndLeavesSeparately) {
  // A hand-built frame can change two fingers at once, which the chained calls here do not: each
  // of those adds its own frames.
  ScriptedFrame both;
  both.touches = {{0, TouchPhase::Moved, {5, 5}}, {1, TouchPhase::Began, {50, 50}}};
  Scripted().Press({1, 1}).Frame(both).Release(1).Idle(1).Release(0);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // The frame that releases finger 1 says nothing about finger 0, which therefore stays down and
  // reads as stationary.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  // The release gives no position, so the ended touch reports the last one it had.
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{50, 50}));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, CancelledTouchEndsWithoutAnEndedPhase) {
  Scripted().Press({3, 4}).Cancel().Idle(1);
  Frame();
  // The first frame is the press; the second is the cancel examined here, which keeps the touch
  // listed for one more frame.
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FingersStayDownAfterTheScriptRunsOut) {
  ScriptedInput& s = Scripted();
  s.Press({7, 8});
  Frame();
  // Finished means that no scripted frames are left, not that the fingers are up.
  EXPECT_TRUE(s.finished());
  for (int i = 0; i < 3; ++i) {
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  }
}

// A script fed a frame at a time, as the built-in driver feeds it, drops what it played; a drag
// or a release scripted afterwards still starts where the finger was last put.
TEST_F(InputTest, AScriptRemembersFingersAfterItsFramesWerePlayed) {
  ScriptedInput& s = Scripted();
  s.Press({10, 20});
  Frame();
  // The second argument is the finger, so this puts finger 1 down while finger 0 stays where it
  // is.
  s.Press({70, 80}, 1);
  Frame();
  ASSERT_TRUE(s.finished());
  s.Drag({30, 20}, 2);
  s.Drag({90, 80}, 1, 1);
  // Two frames for finger 0 and one for finger 1 are queued one after the other, not side by side.
  ASSERT_EQ(s.framesLeft(), 3);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // Half of the way from the remembered (10, 20) to (30, 20). Had the start been forgotten, the
  // position and the delta of 10 would both differ.
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{20, 20}));
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, 0}));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{30, 20}));
  Frame();
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{90, 80}));
  // Finger 1 travels from x = 70 to 90 in a single frame, so its delta is the full 20.
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vector2{20, 0}));
  ASSERT_TRUE(s.finished());
  s.Release().Release(1);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{30, 20}));
  Frame();
  // Finger 0 left the list after its release, so index 0 now refers to finger 1. An index is a
  // place in the current list, not a finger id.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{90, 80}));
}

TEST_F(InputTest, KeysReportDownHeldAndUp) {
  // Each frame lists the keys that are held. A key missing from the next frame is released, unlike
  // a finger, which stays down until it is lifted.
  Scripted().Keys({KeyCode::Space}, 2).Keys({KeyCode::Space, KeyCode::A}).Idle(1);
  struct Row {
    bool down, held, up, aDown;
  };
  // Space has its down edge only in the first of its three held frames and its up edge in the idle
  // frame; A joins in the third without disturbing it.
  const Row rows[] = {
      {true, true, false, false}, {false, true, false, false}, {false, true, false, true}, {false, false, true, false}};
  for (const Row& r : rows) {
    Frame();
    SCOPED_TRACE(&r - rows);
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), r.down);
    EXPECT_EQ(Input::GetKey(KeyCode::Space), r.held);
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), r.up);
    EXPECT_EQ(Input::GetKeyDown(KeyCode::A), r.aDown);
  }
}

TEST_F(InputTest, BadIndicesAreHarmless) {
  Frame();
  // The capture must exist before the bad call, or the error it logs would be missed.
  LogCapture log;
  Touch t = Input::GetTouch(3);
  // A bad touch index yields a default touch instead of failing, with the mistake reported in the
  // log.
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Input::GetTouch: index 3 out of range (0 touches)"));
  EXPECT_FALSE(Input::GetMouseButton(-1));
  EXPECT_FALSE(Input::GetMouseButtonDown(7));
}

TEST_F(InputTest, ResetClearsTheLastSample) {
  // The hold leaves frames unplayed, so the finger is still down when the reset comes and the
  // touch cannot have ended by itself.
  Scripted().Press({1, 2}).Hold(5);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  Runtime::Reset();
  // No frame is stepped in between: the reset itself must clear what was sampled.
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

// Screen settings are static as well, so each test begins and ends with a runtime reset, which
// puts the defaults back.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Input::EnsureHooks();
  }
  void TearDown() override { Runtime::Reset(); }
};

TEST_F(ScreenTest, ResizeRaisesOnceAndMovesTheDefaultSafeArea) {
  int raised = 0, lastW = 0, lastH = 0;
  // The handler captures local variables by reference, so it has to be removed before the test
  // returns; a later resize would otherwise write to dead stack memory.
  auto id = Screen::resized().Add([&](int w, int h) {
    ++raised;
    lastW = w;
    lastH = h;
  });
  Screen::SetResolution(1080, 1920);
  // Setting the size it already has raises nothing, which is why the count stays at 1.
  Screen::SetResolution(1080, 1920);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(lastW, 1080);
  EXPECT_EQ(lastH, 1920);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::currentResolution().height, 1920);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));
  Screen::SetSafeArea({0, 100, 1080, 1720});
  // A safe area set explicitly survives a resize; only the default one follows the screen size.
  Screen::SetResolution(2000, 1000);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 100, 1080, 1720}));
  // Zero and negative sizes are raised to 1, so code that divides by width or height never meets
  // zero here.
  Screen::SetResolution(0, -5);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  Screen::resized().Remove(id);
}

TEST_F(ScreenTest, RuntimeResetRestoresDefaults) {
  Screen::SetResolution(300, 200);
  // Both the size and an explicit safe area are changed, since the reset must also return the safe
  // area to covering the whole screen.
  Screen::SetSafeArea({1, 1, 2, 2});
  Runtime::Reset();
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1280, 720}));
}

}  // namespace
