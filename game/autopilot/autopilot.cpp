#include "game/autopilot/autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/input/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/path/path_component.h"
#include "engine/path/vertex_path.h"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_system.h"
#include "game/driving/joystick.h"
#include "game/driving/player_controls.h"
#include "game/flow/level_service.h"
#include "game/progression/upgrades_manager.h"
#include "game/screens/in_game_view.h"
#include "game/screens/lose_view.h"
#include "game/screens/menu_view.h"
#include "game/screens/shop_view.h"
#include "game/screens/win_view.h"

namespace math = engine::math;
using engine::Object;
using engine::Vector2;
using engine::Vector3;

namespace autopilot {
namespace {

constexpr int kTapHoldFrames = 2;           // frames a tap stays down
constexpr float kRetapSeconds = 1.0f;       // a tap that changed nothing is repeated after this
constexpr float kRecentreFraction = 0.15f;  // of the screen width off the middle
constexpr int kMinPressFrames = 25;         // frames a press lasts before a recentring lift
constexpr float kEdgeMargin = 0.06f;        // fraction of the screen width kept clear at either side
constexpr float kDriveFingerY = 0.25f;      // fraction of the screen height from the bottom
constexpr float kStuckSpeed = 0.5f;         // metres per second: below this a car is not getting anywhere
constexpr float kSlideMinSpeed = 3.0f;      // metres per second: slower cars do not slide

bool Shown(const engine::Script* b) { return b && b->isRunning(); }

bool Tappable(const engine::Button* b) { return b && b->isRunning() && b->interactable(); }

Vector2 Centre(const engine::Button& b) {
  const engine::Rect r = engine::UI::ScreenRect(*b.sceneObject()->rectTransform());
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Canvas units per pixel of the joystick's canvas across the screen.
float CanvasUnitsPerPixel() {
  Joystick* stick = Joystick::Inst.get();
  engine::Canvas* canvas = stick ? stick->FindInParents<engine::Canvas>() : nullptr;
  const float w = static_cast<float>(std::max(1, engine::Screen::width()));
  if (!canvas || !canvas->rectTransform()) return 1.0f;
  return canvas->rectTransform()->rect().width / w;
}

}  // namespace

Autopilot::Autopilot(engine::ScriptedInput& input, AutopilotOptions options) : m_input(&input), m_options(options) {}

void Autopilot::BeforeFrame() {
  const float dt = engine::Time::deltaTime > 0.0f ? engine::Time::deltaTime : engine::Time::fixedDeltaTime;
  m_phaseTime += dt;

  // A tap in progress finishes first, whatever the screen does meanwhile.
  if (m_tapFrames > 0) {
    if (--m_tapFrames == 0) {
      m_input->Release();
      m_fingerDown = false;
    } else {
      m_input->Hold(1);
    }
    return;
  }

  Phase next = Phase::Waiting;
  PlayerControls* car = nullptr;
  MenuView* menu = m_menu.Get();
  WinView* win = m_win.Get();
  LoseView* lose = m_lose.Get();
  LevelService* service = m_service.Get();
  ShopView* shop = m_shop.Get();
  if (!service || !service->started()) {
    // A level scene just loaded: its screens stand as they were built, every one of them on,
    // until its level service has come and hidden all but the menu. Nothing is shown yet.
  } else if (Shown(win) || Shown(lose)) {
    next = Phase::Result;
  } else if (Shown(shop)) {
    next = Phase::Shop;
  } else if (Shown(menu)) {
    next = Phase::Menu;
  } else if (service && service->isPlay()) {
    car = m_activeCar.Get();
    if (car && !car->driveCompleted()) next = Phase::Driving;
  }
  if (next != m_phase) {
    const Phase previous = m_phase;
    m_phase = next;
    m_phaseTime = 0.0f;
    m_lastTap = -100.0f;
    if (next != Phase::Menu && next != Phase::Shop) m_shopVisited = false;
    if (previous != Phase::Shop) m_boughtThisMenu = false;
    m_pressFrames = 0;
    m_liftFrames = 0;
    m_stuckTime = 0.0f;
    m_restartWanted = false;
  }

  switch (m_phase) {
    case Phase::Menu: Menu(); break;
    case Phase::Shop: ResultScreen(NamedButton(shop, "CloseShop")); break;
    case Phase::Driving: Drive(*car); break;
    case Phase::Result: {
      engine::Button* button = nullptr;
      if (Shown(win)) {
        // A new car on offer is taken; otherwise the reward is collected.
        if (Tappable(win->_useButton.get()))
          button = win->_useButton.get();
        else
          button = win->_continueButton.get();
      } else {
        button = lose->_continueButton.get();
      }
      if (m_phaseTime == 0.0f) m_lossesInARow = Shown(win) ? 0 : m_lossesInARow + 1;
      ResultScreen(button);
      break;
    }
    case Phase::Waiting:
      // The press on the play area stays down while the drive starts: it is the drive's first
      // touch.
      if (m_holdingPlay || !ReleaseIfDown()) Idle();
      break;
  }
}

void Autopilot::Menu() {
  // A press on the play area that did not leave the menu is let go and tried again.
  m_holdingPlay = false;
  if (ReleaseIfDown()) return;
  if (m_phaseTime < m_options.screenSettle) return Idle();
  if (StrayTouch(engine::Time::deltaTime)) return;
  if (m_options.buyUpgrades && TryBuyUpgrade()) return;
  if (m_options.visitShop && !m_shopVisited && m_phaseTime - m_lastTap >= kRetapSeconds) {
    engine::SceneObject* overlay = m_menu.Get() ? m_menu.Get()->_tutorialBack.get() : nullptr;
    engine::Button* open = NamedButton(m_menu.Get(), "ShopButton");
    if (Tappable(open) && !(overlay && overlay->shownInTree())) {
      m_shopVisited = true;
      Tap(Centre(*open));
      return;
    }
  }
  if (m_phaseTime - m_lastTap < kRetapSeconds) return Idle();
  // Hold to drive: one press leaves the menu and, still held, opens the throttle.
  m_finger = PlayPoint();
  m_input->Press(m_finger);
  m_fingerDown = true;
  m_holdingPlay = true;
  m_lastTap = m_phaseTime;
  ++m_taps;
}

// The menu points at the cheapest upgrade the wallet pays for; a forced tutorial leaves only
// its one button tappable, and the same rule finds it.
bool Autopilot::TryBuyUpgrade() {
  MenuView* menu = m_menu.Get();
  UpgradesManager* manager = UpgradesManager::Instance.get();
  if (!menu || !manager) return false;
  // While the tutorial overlay is up, only its one button can be pressed, and a refused
  // purchase still moves the tutorial on; the play area is covered until it ends.
  engine::SceneObject* overlay = menu->_tutorialBack.get();
  const bool guided = overlay && overlay->shownInTree();
  if (m_boughtThisMenu && !guided) return false;
  if (m_phaseTime - m_lastTap < kRetapSeconds) return false;
  const std::array<std::pair<UpgradeType, engine::Button*>, 3> buttons{{
      {UpgradeType::Engine, menu->_buttonPower.get()},
      {UpgradeType::Suspension, menu->_buttonSusp.get()},
      {UpgradeType::Steering, menu->_buttonSteer.get()},
  }};
  engine::Button* best = nullptr;
  int bestCost = 0;
  for (const auto& [type, button] : buttons) {
    if (!Tappable(button) || (!guided && !manager->IsUpgradeable(type))) continue;
    const int cost = manager->GetUpgradeCost(type);
    if (!best || cost < bestCost) {
      best = button;
      bestCost = cost;
    }
  }
  m_boughtThisMenu = true;
  if (!best) return false;
  if (manager->IsUpgradeable(UpgradeType::Engine) || manager->Currency() >= bestCost) ++m_upgradesBought;
  Tap(Centre(*best));
  return true;
}

bool Autopilot::resultSettled() {
  if (m_phase != Phase::Result) return false;
  WinView* win = m_win.Get();
  LoseView* lose = m_lose.Get();
  const engine::Button* button = nullptr;
  if (Shown(win))
    button = Tappable(win->_useButton.get()) ? win->_useButton.get() : win->_continueButton.get();
  else if (Shown(lose))
    button = lose->_continueButton.get();
  return Tappable(button) && button->transform()->localScale().x >= 0.99f;
}

void Autopilot::ResultScreen(engine::Button* button) {
  if (ReleaseIfDown()) return;
  if (m_phaseTime < m_options.screenSettle || !Tappable(button)) return Idle();
  if (StrayTouch(engine::Time::deltaTime)) return;
  if (m_phaseTime - m_lastTap < kRetapSeconds) return Idle();
  Tap(Centre(*button));
}

void Autopilot::Drive(PlayerControls& car) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const Vector2 home{w * 0.5f, h * kDriveFingerY};

  // A car that has not got anywhere for a while is stuck: lift, then press the HUD's restart.
  // A soak run restarts now and then on purpose too.
  float carSpeed = 0.0f;
  if (auto* body = car.Get<engine::RigidBody>()) carSpeed = body->velocity().magnitude();
  m_stuckTime = carSpeed < kStuckSpeed ? m_stuckTime + engine::Time::deltaTime : 0.0f;
  if (m_options.restartsPerMinute > 0.0f &&
      engine::Random::value() < m_options.restartsPerMinute / 60.0f * engine::Time::deltaTime)
    m_restartWanted = true;
  if (m_restartWanted || (m_options.stuckSeconds > 0.0f && m_stuckTime > m_options.stuckSeconds)) {
    if (ReleaseIfDown()) return;
    engine::Button* restart = NamedButton(m_hud.Get(), "Restart");
    if (Tappable(restart) && m_phaseTime - m_lastTap >= kRetapSeconds) {
      ++m_restarts;
      if (!m_restartWanted) ++m_lossesInARow;  // after a stuck car the next attempt tries another line
      m_restartWanted = false;
      Tap(Centre(*restart));
      return;
    }
    return Idle();
  }

  // The press that left the menu drives on; a deliberate lift (soak runs) is let go and pressed
  // again.
  if (m_holdingPlay && m_fingerDown) {
    m_holdingPlay = false;
    m_car = &car;
    m_pressFrames = 0;
  }
  m_holdingPlay = false;
  if (m_liftFrames > 0) {
    --m_liftFrames;
    if (!ReleaseIfDown()) Idle();
    return;
  }
  if (!m_fingerDown || m_car.get() != &car) {
    m_car = &car;
    if (ReleaseIfDown()) return;
    m_finger = home;
    m_input->Press(m_finger);
    m_fingerDown = true;
    m_pressFrames = 0;
    return;
  }
  ++m_pressFrames;
  if (m_options.strayTouchesPerSecond > 0.0f &&
      engine::Random::value() < m_options.strayTouchesPerSecond * engine::Time::deltaTime * 0.2f) {
    m_liftFrames = 3;
    m_input->Hold(1);
    return;
  }

  // Aim at the road ahead of the car.
  float desired = 0.0f;
  engine::PathComponent* road = m_road.Get();
  engine::Transform* t = car.transform();
  if (road && road->sharedPath()) {
    const engine::VertexPath& path = road->path();
    const float along = path.GetClosestDistanceAlongPath(t->position());
    const float ahead = along + m_options.lookAheadMetres + carSpeed * m_options.lookAheadSeconds;
    static constexpr float kRetryLines[] = {0.0f, 1.2f, -1.2f, 2.0f, -2.0f};  // metres
    const float line = m_options.aimOffsetMetres + kRetryLines[m_lossesInARow % 5];
    const Vector3 aheadAcross =
        Vector3::Cross(Vector3::up(), path.GetDirectionAtDistance(ahead, engine::EndOfPathInstruction::Stop))
            .normalized();
    const Vector3 target = path.GetPointAtDistance(ahead, engine::EndOfPathInstruction::Stop) + aheadAcross * line;
    const Vector3 local = t->InverseTransformPoint(target);
    const float angle = std::atan2(local.x, std::max(local.z, 0.1f)) * math::Rad2Deg;
    // Off the middle of the road the aim moves back toward it.
    const Vector3 closest = path.GetPointAtDistance(along, engine::EndOfPathInstruction::Stop);
    const Vector3 across =
        Vector3::Cross(Vector3::up(), path.GetDirectionAtDistance(along, engine::EndOfPathInstruction::Stop));
    const float offset = Vector3::Dot(t->position() - closest, across.normalized()) - line;
    desired = math::Clamp(angle / m_options.fullLockAngle - offset * m_options.centreGain, -1.0f, 1.0f);
    // The faster the car, the gentler the hands: full lock at speed spins the car. (Lifting to
    // slow down is no help here: a lifted finger is the handbrake, which spins it too.) A car
    // already sliding, its nose well off its direction of travel (a landing after a crest at
    // top speed), needs more counter-steer than the gentle hands give.
    if (carSpeed > m_options.gentleSteeringSpeed)
      desired *=
          std::min(1.0f, m_options.gentleSteeringSpeed / carSpeed * (Sliding(car) ? m_options.slideSteerBoost : 1.0f));
  }

  // Steering follows the finger's movement per physics step, in canvas units; a still finger
  // centres the wheels.
  const float unitsPerPixel = CanvasUnitsPerPixel();
  const float gain = std::max(car.Steering, 1e-4f);
  float dx = 0.0f;
  if (std::fabs(desired) > 0.04f) {
    dx = desired / gain / unitsPerPixel;
  } else if (std::fabs(m_finger.x - home.x) > w * kRecentreFraction && m_pressFrames > kMinPressFrames) {
    // On a straight, a finger far from the middle is lifted and put down again there, so that
    // the next bend has room to slide.
    m_liftFrames = 1;
    ReleaseIfDown();
    return;
  }
  float x = m_finger.x + dx;
  if (x < w * kEdgeMargin || x > w * (1.0f - kEdgeMargin)) {
    // Out of room: lift and press again in the middle (a moment of handbrake).
    m_liftFrames = 1;
    ReleaseIfDown();
    return;
  }
  m_finger.x = x;
  m_input->MoveTo(m_finger);
}

bool Autopilot::Sliding(PlayerControls& car) const {
  auto* body = car.Get<engine::RigidBody>();
  if (!body) return false;
  Vector3 v = body->velocity();
  v.y = 0.0f;
  if (v.magnitude() < kSlideMinSpeed) return false;
  Vector3 forward = car.transform()->forward();
  forward.y = 0.0f;
  return Vector3::Angle(forward, v) > m_options.slideDegrees;
}

engine::Button* Autopilot::NamedButton(engine::Component* root, const char* name) {
  if (!root) return nullptr;
  for (engine::Button* b : root->FindAllInChildren<engine::Button>())
    if (b->sceneObject()->name() == name) return b;
  return nullptr;
}

void Autopilot::Tap(Vector2 at) {
  m_input->Press(at);
  m_fingerDown = true;
  m_tapFrames = kTapHoldFrames;
  m_lastTap = m_phaseTime;
  ++m_taps;
}

Vector2 Autopilot::PlayPoint() const {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // The play area lies behind the menu's controls: take the first candidate where nothing else
  // is hit first.
  const Vector2 candidates[] = {{0.5f, 0.55f}, {0.5f, 0.65f}, {0.5f, 0.45f}, {0.25f, 0.6f}, {0.75f, 0.6f}};
  for (const Vector2& c : candidates) {
    const Vector2 p{w * c.x, h * c.y};
    const auto hits = engine::PointerRouter::RaycastAll(p);
    if (!hits.empty() && hits.front().sceneObject && hits.front().sceneObject->name() == "PlayArea") return p;
  }
  return {w * 0.5f, h * 0.55f};
}

void Autopilot::Idle() {
  if (m_fingerDown)
    m_input->Hold(1);
  else
    m_input->Idle(1);
}

bool Autopilot::ReleaseIfDown() {
  m_holdingPlay = false;
  if (!m_fingerDown) return false;
  m_input->Release();
  m_fingerDown = false;
  return true;
}

bool Autopilot::StrayTouch(float dt) {
  if (m_options.strayTouchesPerSecond <= 0.0f || engine::Random::value() >= m_options.strayTouchesPerSecond * dt)
    return false;
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  Tap({engine::Random::Range(0.0f, w), engine::Random::Range(0.0f, h)});
  m_lastTap = -100.0f;  // a stray tap does not delay the real one
  return true;
}

}  // namespace autopilot
