#pragma once
// Tween shortcuts on transforms. Each tween targets its transform, so it dies silently with it
// and Tweens::Kill(transform) stops it. A null transform gives an empty handle.
#include "engine/core/quaternion.h"
#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/tween/tween.h"

namespace engine {

class Transform;
class RectTransform;

enum class RotateMode {
  Fast,           // to the end orientation the shortest way
  FastBeyond360,  // through the Euler angles, so 720 about y turns twice
  WorldAxisAdd,   // adds the Euler rotation about the world axes
  LocalAxisAdd,   // adds the Euler rotation about the transform's own axes
};

// Positions in world units; snapping rounds every step to whole units.
Tween MoveTo(Transform* t, const Vector3& to, float duration, bool snapping = false);
Tween DoMoveX(Transform* t, float to, float duration, bool snapping = false);
Tween DoMoveY(Transform* t, float to, float duration, bool snapping = false);
Tween DoMoveZ(Transform* t, float to, float duration, bool snapping = false);
Tween MoveLocalTo(Transform* t, const Vector3& to, float duration, bool snapping = false);

// Euler angles in degrees.
Tween RotateTo(Transform* t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DoLocalRotate(Transform* t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DoRotateQuaternion(Transform* t, const Quaternion& to, float duration);
Tween RotateLocalTo(Transform* t, const Quaternion& to, float duration);

Tween ScaleTo(Transform* t, const Vector3& to, float duration);
Tween ScaleTo(Transform* t, float uniform, float duration);

// Punches swing the value out by `punch` and back to where it started, which it reaches exactly
// at the end. vibrato: swings per second (0 or 1 = a single swing out and back); elasticity in
// [0, 1]: how far each return swings past the start, as a fraction of the swing before it.
Tween PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween DoPunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f,
                      bool snapping = false);
Tween DoPunchRotation(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// UI layout values of a rect transform, in canvas units.
Tween DoAnchorPos(RectTransform* t, const Vector2& to, float duration, bool snapping = false);
Tween DoAnchorPosX(RectTransform* t, float to, float duration, bool snapping = false);
Tween DoAnchorPosY(RectTransform* t, float to, float duration, bool snapping = false);
Tween DoSizeDelta(RectTransform* t, const Vector2& to, float duration, bool snapping = false);

}  // namespace engine
