#pragma once
// Joystick: a floating thumb-stick on the HUD canvas. The base lands under the finger, the knob
// follows it, and the base is dragged along once the knob is farther than the stick's radius.
// Every physics step it measures what the car controller steers by: the knob's displacement as
// a fraction of the radius (MoveVecNormal) and the finger's movement since the previous step
// (MoveChange). A centre ball on a slider shows the steering direction. The level service shows
// and hides the whole joystick through the canvas group on its object.
//
// Canvas units: a viewport position (0..1 across the screen) times the enclosing canvas's size.
#include "engine/core/channel.h"
#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Canvas;
class RectTransform;
class Transform;
class SceneObject;
}  // namespace engine

class Joystick : public engine::Script {
 public:
  static constexpr float kIndicatorLerp = 10.0f;  // per second, the centre ball's smoothing
  static constexpr float kFadeOutTime = 0.5f;     // seconds

  engine::Ref<engine::RectTransform> ball1;  // the base, at startPos
  engine::Ref<engine::RectTransform> ball2;  // the knob, under the finger
  engine::Ref<engine::RectTransform> CenterBall;
  engine::Ref<engine::RectTransform> Slider;
  engine::Ref<engine::RectTransform> LeftMostAnchor;
  engine::Ref<engine::RectTransform> RightMostAnchor;

  engine::Vector2 startPos;         // canvas units
  float MaxMoveChangeMag = 100.0f;  // canvas units per physics step
  engine::Vector2 MoveVecNormal;    // length at most 1; zero while no finger is down
  static inline engine::Ref<Joystick> Inst;
  float centerBaseX = 0.0f;  // the indicator's rest x, world units
  engine::Ref<engine::Canvas> canvas;
  engine::Vector2 vec;         // knob displacement from the base, canvas units
  engine::Vector2 MoveChange;  // canvas units since the previous physics step
  engine::Vector2 prevPoint;   // canvas units

  void OnCreate() override;
  void OnDestroyed() override;
  void OnPhysicsStep() override;

  void ResetJoystickPos();
  void DisableJoystickVisuals();

  // The current touch's viewport position in canvas units of the enclosing canvas.
  engine::Vector2 GetPoint();

  // Builds a joystick with its visuals under a canvas (or any UI parent): a full-screen object
  // with a canvas group, base and knob anchored at the bottom-left, and a slider with the centre
  // ball between two anchors near the bottom of the screen.
  static Joystick* Create(engine::Transform* canvasParent);

 private:
  void OnTouchScreen(engine::Vector3 position);
  engine::Subscription m_touchScreen;
};
