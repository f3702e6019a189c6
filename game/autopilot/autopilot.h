#pragma once
// Autopilot: the built-in driver. It plays the game through the scripted input backend as a
// player's finger would: in the upgrade menu it buys the upgrade the menu points at when the
// wallet pays for it, then presses the play area; on the road it holds the touch and steers by
// sliding the finger toward the road ahead; it taps through the win and lose screens. It reads
// the scene only to decide where the finger goes; everything it does reaches the game as touches.
//
// Call BeforeFrame once before every Runtime::Step: it appends exactly one scripted frame.
#include <cstdint>
#include <string>

#include "engine/core/vector2.h"
#include "engine/runtime/object.h"

#include "game/autopilot/cached_find.h"

namespace engine {
class Button;
class PathComponent;
class ScriptedInput;
}  // namespace engine
class InGameView;
class LevelService;
class LoseView;
class MenuView;
class PlayerControls;
class ShopView;
class WinView;

namespace autopilot {

struct AutopilotOptions {
  bool buyUpgrades = true;
  // Chance per second of a stray tap somewhere on the screen while a screen is open, and of
  // lifting the finger for a moment while driving (soak runs); 0 plays cleanly.
  float strayTouchesPerSecond = 0.0f;
  // Chance per minute of driving of pressing the HUD's restart mid-drive (soak runs); 0 never.
  float restartsPerMinute = 0.0f;
  // Metres of road ahead the driver aims at, plus this many seconds of travel at the current speed.
  float lookAheadMetres = 9.0f;
  float lookAheadSeconds = 0.45f;
  // Degrees of heading error that ask for full steering lock.
  float fullLockAngle = 18.0f;
  // Steering per metre off the middle of the road.
  float centreGain = 0.06f;
  // Metres per second above which the steering asked for shrinks in proportion to the speed.
  float gentleSteeringSpeed = 8.0f;
  // Degrees between the car's nose and its direction of travel above which the car is sliding;
  // a sliding car gets this many times the gentle hands' steering (at most full lock), enough
  // to catch a slide at top speed without swinging into the opposite one.
  float slideDegrees = 8.0f;
  float slideSteerBoost = 2.0f;
  // Metres right of the road's middle the driver aims at; each lost attempt in a row shifts the
  // line a little more, as a player tries another way through.
  float aimOffsetMetres = 0.0f;
  // Seconds a screen is left to settle (fades, count-ups) before the driver taps it.
  float screenSettle = 0.9f;
  // Opens the car shop from each menu and closes it again before playing (screenshot runs).
  bool visitShop = false;
  // Seconds of a drive spent below walking pace after which the driver presses the HUD's
  // restart, as a player with a car stuck on its side or wedged against a prop would; 0 never.
  float stuckSeconds = 6.0f;
};

class Autopilot {
 public:
  enum class Phase { Waiting, Menu, Shop, Driving, Result };

  Autopilot(engine::ScriptedInput& input, AutopilotOptions options = {});

  void BeforeFrame();

  Phase phase() const { return m_phase; }
  // On a result screen: the button the driver will take is shown at its full size (a screen's
  // buttons grow in at the end of its reveal).
  bool resultSettled();
  int upgradesBought() const { return m_upgradesBought; }
  int taps() const { return m_taps; }
  int restarts() const { return m_restarts; }

 private:
  void Menu();
  void Drive(PlayerControls& car);
  void ResultScreen(engine::Button* button);
  // The first active button under `root` with that object name, or null.
  static engine::Button* NamedButton(engine::Component* root, const char* name);
  bool TryBuyUpgrade();
  void Tap(engine::Vector2 at);
  engine::Vector2 PlayPoint() const;
  void Idle();
  // Appends a release frame when the finger is down; true when it did.
  bool ReleaseIfDown();
  bool StrayTouch(float dt);
  bool Sliding(PlayerControls& car) const;

  engine::ScriptedInput* m_input;
  AutopilotOptions m_options;
  Phase m_phase = Phase::Waiting;
  float m_phaseTime = 0.0f;   // seconds of game time in the current phase
  float m_lastTap = -100.0f;  // phase time of the last tap
  bool m_fingerDown = false;
  bool m_holdingPlay = false;  // the finger that pressed the play area is still down
  engine::Vector2 m_finger;    // pixels
  bool m_boughtThisMenu = false;
  bool m_shopVisited = false;  // in this level's menu
  int m_upgradesBought = 0;
  int m_taps = 0;
  int m_lossesInARow = 0;
  int m_pressFrames = 0;         // frames the current press has been held
  int m_liftFrames = 0;          // frames left of a deliberate lift while driving
  int m_tapFrames = 0;           // frames left before a tap's release
  float m_stuckTime = 0.0f;      // seconds of this drive spent below walking pace
  bool m_restartWanted = false;  // a soak restart waits for the finger to lift
  int m_restarts = 0;
  engine::Ref<PlayerControls> m_car;
  CachedFind<MenuView> m_menu;
  CachedFind<WinView> m_win;
  CachedFind<LoseView> m_lose;
  CachedFind<ShopView> m_shop;
  CachedFind<InGameView> m_hud;
  CachedFind<LevelService> m_service;
  CachedFind<PlayerControls> m_activeCar{true};
  CachedFind<engine::PathComponent> m_road;
};

}  // namespace autopilot
