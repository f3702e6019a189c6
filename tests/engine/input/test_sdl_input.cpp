// The SDL backend, fed with synthetic events: the left button acts as touch 0, fingers pass
// through, window y (top-down) becomes screen y (bottom-up).
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/input/sdl_input.h"
#include "engine/runtime/runtime.h"

namespace {
using namespace engine;

// The helpers only queue events in SDL; nothing reaches Input until Frame steps the runtime, so
// whatever is pushed between two Frame calls belongs to the same frame. The 800 by 600 screen is
// what the expected positions are worked out from. TearDown drops the backend before it shuts the
// SDL subsystem it reads from.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
    Runtime::Reset();
    Input::SetBackend(std::make_unique<SdlInput>());
    Screen::SetResolution(800, 600);
  }
  void TearDown() override {
    Input::SetBackend(nullptr);
    Runtime::Reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  static void Button(bool down, int x, int y) {
    // SDL copies the event into its queue, so a local is enough; the braces zero the fields not
    // set here.
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  static void Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // Finger coordinates are fractions of the window from 0 to 1, while the mouse helpers take
  // pixels.
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  static void Key(bool down, SDL_Keycode k) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // Only the keycode is filled in and the scancode stays zero, so these tests cover lookup by
    // keycode.
    e.key.keysym.sym = k;
    SDL_PushEvent(&e);
  }
  static void Frame() { Runtime::Step(1.0f / 60.0f); }
};

TEST_F(SdlInputTest, LeftButtonIsOneTouchWithFlippedY) {
  Button(true, 100, 50);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // Window y 50 is 50 below the top, so the screen y is 600 - 50 = 550.
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 550}));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Motion(130, 40);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Window y drops from 50 to 40, which is upwards, so the flipped delta is +10.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, 10}));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Button(false, 130, 40);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  // The pointer keeps its last place after the release: 600 - 40 = 560.
  EXPECT_EQ(Input::mousePosition(), (Vector3{130, 560, 0}));
}

TEST_F(SdlInputTest, ClickWithinOneFrameStillBeginsAndEnds) {
  Button(true, 10, 10);
  Button(false, 10, 10);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // No new event is sent; the release from the first frame was held back so that Began and Ended
  // each get a frame.
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

// A key or button pressed and let go between two frames is held for one frame and let go on
// the next, so that a quick press is never lost.
TEST_F(SdlInputTest, AShortPressIsSeenDownThenUp) {
  // Keys and mouse buttons have different senders and getters; wrapping them in functions lets one
  // sequence of checks cover both.
  struct Case {
    const char* label;
    std::function<void(bool)> send;
    std::function<bool()> down, held, up;
  };
  const Case cases[] = {
      {"key", [](bool d) { Key(d, SDLK_ESCAPE); }, [] { return Input::GetKeyDown(KeyCode::Escape); },
       [] { return Input::GetKey(KeyCode::Escape); }, [] { return Input::GetKeyUp(KeyCode::Escape); }},
      {"right button",
       [](bool d) {
         // The Button helper sends the left button, which also acts as a touch, so the right
         // button needs its own event.
         SDL_Event e{};
         e.type = d ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
         e.button.button = SDL_BUTTON_RIGHT;
         SDL_PushEvent(&e);
       },
       [] { return Input::GetMouseButtonDown(1); }, [] { return Input::GetMouseButton(1); },
       [] { return Input::GetMouseButtonUp(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.send(true);
    c.send(false);
    Frame();
    EXPECT_TRUE(c.down());
    EXPECT_TRUE(c.held());
    EXPECT_FALSE(c.up());
    Frame();
    EXPECT_FALSE(c.down());
    EXPECT_FALSE(c.held());
    EXPECT_TRUE(c.up());
    Frame();
    EXPECT_FALSE(c.up());
    // A press held across frames still lets go in the frame of its release.
    c.send(true);
    Frame();
    EXPECT_TRUE(c.down());
    Frame();
    EXPECT_TRUE(c.held());
    c.send(false);
    Frame();
    EXPECT_TRUE(c.up());
    EXPECT_FALSE(c.held());
  }
}

TEST_F(SdlInputTest, FingersPassThroughBesideTheMouse) {
  Button(true, 0, 0);
  Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // x is 0.5 * 800 = 400, and y is 600 - 0.25 * 600 = 450.
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{400, 450}));
  int fingerId = Input::GetTouch(1).fingerId;
  // Id 0 belongs to the mouse touch. The finger's id need not equal SDL's 77; it only has to
  // differ from 0.
  EXPECT_NE(fingerId, 0);
  Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);
  Frame();
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(1).position, (Vector2{400, 300}));
  Finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
  Frame();
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  Frame();
  // The left button was never let go, so its touch is the one that remains.
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(SdlInputTest, KeysAndQuit) {
  Key(true, SDLK_SPACE);
  Key(true, SDLK_a);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  // Only Space is let go, so A must still read as held: a release affects just its own key.
  Key(false, SDLK_SPACE);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  // Checked before the quit event is pushed, so the later true can only come from that event.
  EXPECT_FALSE(Input::quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Frame();
  EXPECT_TRUE(Input::quitRequested());
}

}  // namespace
