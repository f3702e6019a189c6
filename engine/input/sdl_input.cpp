/*
 * Turns the SDL event queue into one InputSample per Poll. What must survive between polls
 * (fingers, keys, buttons, the open pad) lives in Impl. Each Poll first ages that state by a
 * frame, then drains the queued events into it, and last copies the result into the sample. A
 * press and release that arrive in the same poll are spread over two samples, which is why
 * releases can be deferred. Pad sticks and buttons are read directly at the end; events only tell
 * when a pad comes or goes.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/log.h"

#include "engine/input/screen.h"

namespace engine {
namespace {
// Ids given out by IdFor start at 1, so the mouse finger cannot collide with a real one.
constexpr int kMouseFinger = 0;

// Letters, digits and function keys are mapped by offset: SDLK_c is SDLK_a + 2 and becomes
// KeyCode::A + 2. This needs those KeyCode runs to be contiguous and in the same order as SDL's.
// Any other key that is not listed becomes None, which Poll ignores.
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}
}  // namespace

struct SdlInput::Impl {
  struct Finger {
    int id;
    Vector2 position;
    // Position at the start of the frame; Poll subtracts it to get the delta and to tell Moved
    // from Stationary.
    Vector2 last;
    bool ended = false;
    bool canceled = false;
    // True only during the poll that created the finger.
    bool began = true;
    bool endNextFrame = false;  // pressed and lifted within one frame: Began now, Ended next
  };
  std::vector<Finger> fingers;
  // Held keys, each listed once: the key-down case looks a key up before adding it.
  std::vector<KeyCode> keys;
  // Keys and buttons pressed and let go within one frame: held for this frame, let go on the
  // next, so that the press is seen (as the fingers' endNextFrame does for touches).
  std::vector<KeyCode> keysUpNextFrame;
  // Lets a key-up tell whether its press belongs to this same poll and must still be shown.
  std::vector<KeyCode> keysDownThisFrame;
  Vector2 mouse;
  bool buttons[3] = {false, false, false};
  bool buttonUpNextFrame[3] = {false, false, false};
  bool buttonDownThisFrame[3] = {false, false, false};
  // Only ever counts up, so a finger id is not reused for a later touch.
  int nextFinger = 1;
  // Maps SDL's finger ids to ours while the finger is on the surface; the entry goes when the
  // finger lifts.
  std::vector<std::pair<SDL_FingerID, int>> fingerIds;
  SDL_GameController* pad = nullptr;
  bool padSystem = false;

  // Opens the first controller present when none is open (at start and after an unplug).
  void OpenFirstPad() {
    // An open pad is kept, so this can be called on every device-added event. A controller that
    // fails to open leaves pad null and the loop tries the next one.
    if (pad || !padSystem) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i) && (pad = SDL_GameControllerOpen(i)) != nullptr) return;
  }
  void ClosePad() {
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
  }
  // With no attached pad this returns before writing anything, so g keeps the values it came with.
  void ReadPad(GamepadState& g) const {
    if (!pad || !SDL_GameControllerGetAttached(pad)) return;
    g.connected = true;
    g.leftX = GamepadState::StickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    g.leftY =
        -GamepadState::StickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));  // SDL's y points down
    g.rightX = GamepadState::StickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX));
    g.rightY = -GamepadState::StickAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    g.leftTrigger = GamepadState::TriggerAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    g.rightTrigger = GamepadState::TriggerAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    // The order must match GamepadButton, because entry i is stored in g.buttons[i]. The assertion
    // below checks only the number of entries, not their order.
    static constexpr SDL_GameControllerButton kButtons[] = {SDL_CONTROLLER_BUTTON_A,
                                                            SDL_CONTROLLER_BUTTON_B,
                                                            SDL_CONTROLLER_BUTTON_X,
                                                            SDL_CONTROLLER_BUTTON_Y,
                                                            SDL_CONTROLLER_BUTTON_BACK,
                                                            SDL_CONTROLLER_BUTTON_START,
                                                            SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                            SDL_CONTROLLER_BUTTON_DPAD_UP,
                                                            SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                            SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                                            SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    static_assert(std::size(kButtons) == static_cast<size_t>(GamepadButton::Count));
    for (size_t i = 0; i < std::size(kButtons); ++i) g.buttons[i] = SDL_GameControllerGetButton(pad, kButtons[i]) != 0;
  }

  // The pointer goes into the fingers vector, so it must not be kept across a press or an erase.
  Finger* Find(int id) {
    auto it = std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == id; });
    return it == fingers.end() ? nullptr : &*it;
  }
  // Only a finger-down may create an id. A motion or lift of an unknown finger gives -1, and Poll
  // skips the event.
  int IdFor(SDL_FingerID fid, bool create) {
    for (auto& [sdl, id] : fingerIds)
      if (sdl == fid) return id;
    if (!create) return -1;
    fingerIds.push_back({fid, nextFinger});
    return nextFinger++;
  }
  // SDL mouse coordinates are top-left based window points; ours are bottom-left pixels.
  static Vector2 FromWindow(int x, int y) {
    // The scale covers windows whose point size differs from the pixel size. With an 800 x 600
    // window and a 1600 x 1200 screen, point (100, 50) is scaled by 2 and flipped to (200, 1100).
    // Without a focused window, or with a zero size, the scale stays 1.
    SDL_Window* w = SDL_GetMouseFocus();
    float sx = 1, sy = 1;
    if (w) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(w, &ww, &wh);
      if (ww > 0 && wh > 0) {
        sx = static_cast<float>(Screen::width()) / static_cast<float>(ww);
        sy = static_cast<float>(Screen::height()) / static_cast<float>(wh);
      }
    }
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
  }
};

SdlInput::SdlInput() : m_impl(std::make_unique<Impl>()) {
  // Otherwise SDL would also send mouse events for touches, and one touch would show up twice: as
  // its own finger and as the mouse finger.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // SDL returns 0 on success. A failure is only logged; mouse, keys and touches do not depend on
  // it.
  m_impl->padSystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!m_impl->padSystem) Log::Warning(std::string("SdlInput: no gamepad support: ") + SDL_GetError());
  m_impl->OpenFirstPad();
}
SdlInput::~SdlInput() {
  // The pad has to be closed while its subsystem still runs. The quit is paired with a successful
  // start only, since SDL counts subsystem users.
  m_impl->ClosePad();
  if (m_impl->padSystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::Poll(InputSample& sample) {
  Impl& s = *m_impl;
  // Fingers that ended last frame are gone; the rest start the frame unchanged.
  s.fingers.erase(
      std::remove_if(s.fingers.begin(), s.fingers.end(), [](const Impl::Finger& f) { return f.ended || f.canceled; }),
      s.fingers.end());
  for (auto& f : s.fingers) {
    f.last = f.position;
    f.began = false;
    // A tap within poll N is reported as Began in N, becomes Ended here in N+1, and is erased at
    // the start of N+2.
    if (f.endNextFrame) f.ended = true;
    f.endNextFrame = false;
  }
  // Deferred releases are applied before new events are read, so a key-down in this poll counts as
  // a fresh press.
  for (KeyCode k : s.keysUpNextFrame) s.keys.erase(std::remove(s.keys.begin(), s.keys.end(), k), s.keys.end());
  s.keysUpNextFrame.clear();
  s.keysDownThisFrame.clear();
  for (int i = 0; i < 3; ++i) {
    if (s.buttonUpNextFrame[i]) s.buttons[i] = false;
    s.buttonUpNextFrame[i] = s.buttonDownThisFrame[i] = false;
  }
  // Began takes priority when the phase is chosen below. Marking a new finger as ended at once
  // would therefore hide the end, and the next poll would erase it without reporting Ended.
  auto lift = [](Impl::Finger& f) {
    if (f.began)
      f.endNextFrame = true;
    else
      f.ended = true;
  };
  // A press for an id that is already tracked only moves it, which keeps ids unique in the list.
  auto press = [&](int id, Vector2 p) {
    if (Impl::Finger* f = s.Find(id)) {
      f->position = p;
      return;
    }
    s.fingers.push_back({id, p, p, false, false, true, false});
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: sample.quitRequested = true; break;
      case SDL_CONTROLLERDEVICEADDED: s.OpenFirstPad(); break;
      case SDL_CONTROLLERDEVICEREMOVED:
        // For a removal, SDL passes an instance id rather than a device index, hence the lookup
        // through the joystick. If the open pad was the one removed, another connected one takes
        // over.
        if (s.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad)) == e.cdevice.which) {
          s.ClosePad();
          s.OpenFirstPad();
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          SDL_Window* w = SDL_GetWindowFromID(e.window.windowID);
          // The event carries window points; on high-density displays the drawable has more
          // pixels, so that size is used when the window can be found.
          int dw = e.window.data1, dh = e.window.data2;
          if (w) SDL_GL_GetDrawableSize(w, &dw, &dh);
          Screen::SetResolution(dw, dh);
        }
        break;
      case SDL_KEYDOWN:
        if (KeyCode k = MapKey(e.key.keysym.sym);
            k != KeyCode::None && std::find(s.keys.begin(), s.keys.end(), k) == s.keys.end()) {
          s.keys.push_back(k);
          s.keysDownThisFrame.push_back(k);
        }
        break;
      case SDL_KEYUP:
        if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None) {
          if (std::find(s.keysDownThisFrame.begin(), s.keysDownThisFrame.end(), k) != s.keysDownThisFrame.end())
            s.keysUpNextFrame.push_back(k);
          else
            s.keys.erase(std::remove(s.keys.begin(), s.keys.end(), k), s.keys.end());
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        s.mouse = Impl::FromWindow(e.motion.x, e.motion.y);
        // A finger already marked as ended keeps its release position.
        if (Impl::Finger* f = s.Find(kMouseFinger); f && !f->ended) f->position = s.mouse;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        s.mouse = Impl::FromWindow(e.button.x, e.button.y);
        int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                       : -1;
        if (b >= 0) {
          if (down) {
            s.buttonDownThisFrame[b] = !s.buttons[b];
            s.buttons[b] = true;
            // A new press cancels a release still waiting from earlier in this poll.
            s.buttonUpNextFrame[b] = false;
          } else if (s.buttonDownThisFrame[b]) {
            s.buttonUpNextFrame[b] = true;
          } else {
            s.buttons[b] = false;
          }
        }
        if (b == 0) {
          if (down)
            press(kMouseFinger, s.mouse);
          else if (Impl::Finger* f = s.Find(kMouseFinger)) {
            // The release point is stored before lifting, so the last reported position is where
            // the button went up.
            f->position = s.mouse;
            lift(*f);
          }
        }
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int id = s.IdFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        // SDL gives finger positions as fractions with y pointing down. On a 1280 x 720 screen,
        // (0.25, 0.25) becomes (320, 540).
        Vector2 p{e.tfinger.x * static_cast<float>(Screen::width()),
                  (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
        if (e.type == SDL_FINGERDOWN)
          press(id, p);
        else if (Impl::Finger* f = s.Find(id)) {
          f->position = p;
          if (e.type == SDL_FINGERUP) {
            lift(*f);
            // The finger itself stays listed until its end has been reported; only the id mapping
            // goes now, so the next contact gets a new id.
            s.fingerIds.erase(
                std::remove_if(s.fingerIds.begin(), s.fingerIds.end(), [&](auto& m) { return m.second == id; }),
                s.fingerIds.end());
          }
        }
        break;
      }
      default: break;
    }
  }
  for (const auto& f : s.fingers) {
    TouchPhase phase = f.began   ? TouchPhase::Began
                       : f.ended ? TouchPhase::Ended
                                 : (f.position == f.last ? TouchPhase::Stationary : TouchPhase::Moved);
    // Touches are appended to the sample. A finger that has just begun gets a zero delta.
    sample.touches.push_back({f.id, f.position, f.began ? Vector2{} : f.position - f.last, phase});
  }
  sample.mousePosition = s.mouse;
  for (int i = 0; i < 3; ++i) sample.mouseButtons[i] = s.buttons[i];
  sample.keysHeld = s.keys;
  // Read after the event loop, so a pad opened or closed during this poll is already accounted
  // for.
  s.ReadPad(sample.gamepad);
}

}  // namespace engine
