/*
 * Turns the shared viewport position into a stick reading on each physics step and builds the
 * stick's UI in code. A touch's start event sets the base and the previous point together; while
 * the finger is held, each step drags the base if needed and derives MoveVecNormal, and every step
 * eases the centre ball and takes the difference from the previous point as MoveChange.
 * InputListener has to convert the touch before raising its event, as the start point is read from
 * the shared position.
 */
#include "game/driving/joystick.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite_factory.h"
#include "engine/ui/ui_tweens.h"
#include "game/driving/input_listener.h"
#include "game/driving/tuning.h"

namespace math = engine::math;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

float WorldX(RectTransform* t) { return t ? t->position().x : 0.0f; }

// Moves a laid-out element to a world position. Setting the position rewrites its anchored
// position as well, so the next layout pass keeps it there; adding the move to the anchored
// position once more would apply it twice.
void MoveLaidOut(RectTransform* t, const Vector3& world) {
  if (t) t->SetPosition(world);
}

void Place(RectTransform* t, Vector2 anchored) {
  if (!t) return;
  t->anchoredPosition = anchored;
  t->ApplyLayout();
}

void SetShown(RectTransform* t, bool shown) {
  if (t && t->sceneObject()->shownSelf() != shown) t->sceneObject()->SetShown(shown);
}

}  // namespace

void Joystick::OnCreate() {
  Inst = this;
  m_touchScreen = InputListener::TouchScreen.Add(this, &Joystick::OnTouchScreen);
  canvas = FindInParents<engine::Canvas>();
  // World positions of UI elements exist only once the canvas is laid out.
  if (canvas) engine::LayoutPass::ForceRebuildLayoutImmediate(canvas->rectTransform());
  centerBaseX = WorldX(CenterBall);
}

void Joystick::OnDestroyed() {
  m_touchScreen.End();
  // A newer joystick may already have taken Inst, and must not lose it when an older one goes.
  if (Inst.get() == this) Inst.reset();
}

Vector2 Joystick::GetPoint() {
  canvas = FindInParents<engine::Canvas>();
  // Without a canvas the size stays 1 by 1 and the result is the bare viewport fraction. On a 1080
  // by 1920 canvas, viewport (0.5, 0.25) gives (540, 480).
  Vector2 size{1, 1};
  if (canvas && canvas->rectTransform()) {
    const engine::Rect r = canvas->rectTransform()->rect();
    size = {r.width, r.height};
  }
  const Vector3 vp = InputListener::InputViewportPosition;
  return {vp.x * size.x, vp.y * size.y};
}

// Both points start under the new finger, so the jump from the last touch counts neither as
// displacement nor as movement.
void Joystick::OnTouchScreen(Vector3) { startPos = prevPoint = GetPoint(); }

void Joystick::ResetJoystickPos() { startPos = GetPoint(); }

void Joystick::DisableJoystickVisuals() {
  for (RectTransform* t : {CenterBall.get(), Slider.get()}) {
    if (!t) continue;
    if (auto* image = t->sceneObject()->Get<engine::Image>()) engine::FadeTo(image, 0.0f, kFadeOutTime);
  }
}

void Joystick::OnPhysicsStep() {
  const ScriptableGeneralData& tuning = driving::GeneralTuning();
  const bool held = InputListener::mouseDown;
  SetShown(ball1, tuning.ShowJoystick && held);
  SetShown(ball2, tuning.ShowJoystick && held);

  // A radius of zero or less would break the divisions below, hence the fallback to 1.
  const float R = tuning.JoystickSize > 0 ? tuning.JoystickSize : 1.0f;
  const Vector3 current = CenterBall ? CenterBall->position() : Vector3::zero();
  float targetX = centerBaseX;
  if (held) {
    const Vector2 p = GetPoint();
    vec = p - startPos;
    if (vec.magnitude() > R) {
      // With R = 100, a base at x = 0 and the finger at x = 150, the base moves to x = 50 and the
      // displacement shrinks to 100, so MoveVecNormal stays within length 1.
      startPos = p - vec.normalized() * R;
      vec = p - startPos;
    }
    Place(ball1, startPos);
    Place(ball2, p);
    MoveVecNormal = vec / R;
    const float side = math::Sign(MoveVecNormal.x);  // 0 counts as +1
    // Maps -1..1 to the way between the anchors: half a radius to the left gives (-0.5 + 1) * 0.5
    // = 0.25, a quarter of the way from the left one.
    targetX = math::Lerp(WorldX(LeftMostAnchor), WorldX(RightMostAnchor), (side * vec.magnitude() / R + 1.0f) * 0.5f);
  } else {
    MoveVecNormal = Vector2::zero();
  }
  if (CenterBall) {
    const float dt = engine::Time::deltaTime;
    MoveLaidOut(CenterBall, Vector3::Lerp(current, {targetX, current.y, current.z}, kIndicatorLerp * dt));
  }

  const Vector2 p = GetPoint();
  MoveChange = Vector2::ClampMagnitude(p - prevPoint, MaxMoveChangeMag);
  prevPoint = p;
}

Joystick* Joystick::Create(engine::Transform* canvasParent) {
  engine::ConstructionBatch batch;
  auto* root = engine::SceneObject::CreateUI("Joystick", canvasParent);
  RectTransform* rootRt = root->rectTransform();
  rootRt->anchorMin = {0, 0};
  rootRt->anchorMax = {1, 1};
  rootRt->sizeDelta = {0, 0};
  root->Add<engine::FadeGroup>();

  auto makeImage = [](const char* name, engine::Transform* parent, Vector2 anchor, Vector2 size,
                      const engine::Color& color) {
    auto* go = engine::SceneObject::CreateUI(name, parent);
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    auto* image = go->Add<engine::Image>();
    image->sprite = engine::SpriteFactory::Circle(64);
    image->color = color;
    image->raycastTarget = false;
    return rt;
  };

  // OnCreate reads CenterBall, which is assigned further down, so this Add and the assignments
  // have to stay within the one construction batch.
  auto* joystick = root->Add<Joystick>();
  // The corner anchor makes the anchored position equal to GetPoint's canvas units, which Place
  // writes directly.
  joystick->ball1 = makeImage("Base", rootRt, {0, 0}, {180, 180}, {1, 1, 1, 0.35f});
  joystick->ball2 = makeImage("Knob", rootRt, {0, 0}, {90, 90}, {1, 1, 1, 0.8f});
  // Base and knob show only while a finger is down.
  joystick->ball1->sceneObject()->SetShown(false);
  joystick->ball2->sceneObject()->SetShown(false);
  RectTransform* slider = makeImage("Slider", rootRt, {0.5f, 0.12f}, {420, 16}, {1, 1, 1, 0.5f});
  slider->sceneObject()->Get<engine::Image>()->sprite = engine::SpriteFactory::RoundedRect(64, 16, 8);
  joystick->Slider = slider;
  auto makeAnchor = [](const char* name, engine::Transform* parent, Vector2 anchor) {
    auto* go = engine::SceneObject::CreateUI(name, parent);
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = {1, 1};
    return rt;
  };
  joystick->LeftMostAnchor = makeAnchor("LeftMostAnchor", slider, {0, 0.5f});
  joystick->RightMostAnchor = makeAnchor("RightMostAnchor", slider, {1, 0.5f});
  joystick->CenterBall = makeImage("CenterBall", slider, {0.5f, 0.5f}, {40, 40}, engine::Color::white());
  return joystick;
}
