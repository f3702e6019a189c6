/*
 * Groups static functions by the property they change; callers name the struct and need no object
 * of it. Suffixes such as X or XZ name the coordinates a call replaces, and the others keep the
 * value the transform has at that moment. ObjectSpace chooses between the Global and Local
 * families at run time. Each call reads the transform afresh, so in a chain it sees the result of
 * the calls before it.
 */
#pragma once
// Chaining helpers on transforms: set whole or partial positions, Euler angles and scales in
// local or world space, resets, and the list of children. Each returns the transform.
#include <vector>

#include "engine/core/vector3.h"
#include "engine/runtime/transform.h"

namespace Zestkit {

// Local is relative to the parent, Global to the world. Local is 0, so a zero-initialised value
// means Local.
enum class ObjectSpace { Local = 0, Global = 1 };

}  // namespace Zestkit

namespace Zestkit::Extensions {

using engine::Transform;
using engine::Vector3;

// `t` is used without a null test, here and in the structs below, so callers must pass a live
// transform.
struct TransformPositionExtensions {
  static Transform* SetGlobalPosition(Transform* t, const Vector3& v);
  // World position (1, 2, 3) with x = 9 becomes (9, 2, 3).
  static Transform* SetGlobalPositionX(Transform* t, float x);
  static Transform* SetGlobalPositionY(Transform* t, float y);
  static Transform* SetGlobalPositionZ(Transform* t, float z);
  static Transform* SetGlobalPositionXY(Transform* t, float x, float y);
  static Transform* SetGlobalPositionXZ(Transform* t, float x, float z);
  static Transform* SetGlobalPositionYZ(Transform* t, float y, float z);
  static Transform* SetLocalPosition(Transform* t, const Vector3& v);
  static Transform* SetLocalPositionX(Transform* t, float x);
  static Transform* SetLocalPositionY(Transform* t, float y);
  static Transform* SetLocalPositionZ(Transform* t, float z);
  static Transform* SetLocalPositionXY(Transform* t, float x, float y);
  static Transform* SetLocalPositionXZ(Transform* t, float x, float z);
  static Transform* SetLocalPositionYZ(Transform* t, float y, float z);
  static Transform* SetPosition(Transform* t, const Vector3& v, ObjectSpace space);
  // Returns the vector by value, which ends a chain; set it back in the same space it was read in.
  static Vector3 GetPosition(const Transform* t, ObjectSpace space);
};

// Partial forms rebuild the rotation from the new angles plus the remaining ones as the transform
// reports them.
struct TransformAnglesExtensions {
  static Transform* SetGlobalAngles(Transform* t, const Vector3& v);
  static Transform* SetGlobalAnglesX(Transform* t, float x);
  static Transform* SetGlobalAnglesY(Transform* t, float y);
  static Transform* SetGlobalAnglesZ(Transform* t, float z);
  static Transform* SetGlobalAnglesXY(Transform* t, float x, float y);
  static Transform* SetGlobalAnglesXZ(Transform* t, float x, float z);
  static Transform* SetGlobalAnglesYZ(Transform* t, float y, float z);
  static Transform* SetLocalAngles(Transform* t, const Vector3& v);
  static Transform* SetLocalAnglesX(Transform* t, float x);
  static Transform* SetLocalAnglesY(Transform* t, float y);
  static Transform* SetLocalAnglesZ(Transform* t, float z);
  static Transform* SetLocalAnglesXY(Transform* t, float x, float y);
  static Transform* SetLocalAnglesXZ(Transform* t, float x, float z);
  static Transform* SetLocalAnglesYZ(Transform* t, float y, float z);
  static Transform* SetAngles(Transform* t, const Vector3& v, ObjectSpace space);
  static Vector3 GetAngles(const Transform* t, ObjectSpace space);
};

struct TransformScaleExtensions {
  static Transform* SetLocalScale(Transform* t, const Vector3& v);
  static Transform* SetLocalScaleX(Transform* t, float x);
  static Transform* SetLocalScaleY(Transform* t, float y);
  static Transform* SetLocalScaleZ(Transform* t, float z);
  // The z scale is kept, so flat objects can be resized without touching their depth.
  static Transform* SetLocalScaleXY(Transform* t, float x, float y);
  static Transform* SetLocalScaleXZ(Transform* t, float x, float z);
  static Transform* SetLocalScaleYZ(Transform* t, float y, float z);
  // World scale cannot be set through a rotated, scaled parent chain; Global throws
  // std::logic_error("unable to set global scale on objects").
  static Transform* SetScale(Transform* t, const Vector3& v, ObjectSpace space);
  static Vector3 GetScale(const Transform* t, ObjectSpace space);
};

// Neutral means zero for position, identity for rotation and one for scale.
struct TransformResetExtensions {
  // Position, rotation and scale all change, unlike ResetGlobal.
  static Transform* ResetLocal(Transform* t);
  static Transform* ResetLocalPosition(Transform* t);
  static Transform* ResetLocalRotation(Transform* t);
  static Transform* ResetLocalScale(Transform* t);
  // World position and rotation; the scale stays.
  static Transform* ResetGlobal(Transform* t);
  // World rotation and scale are left alone.
  static Transform* ResetGlobalPosition(Transform* t);
  static Transform* ResetGlobalRotation(Transform* t);
};

// Takes and returns a RectTransform, so members such as `sizeDelta` stay reachable further along
// the chain.
struct RectTransformResetExtensions {
  static engine::RectTransform* ResetLocalRect(engine::RectTransform* t);
};

struct TransformChildrenExtensions {
  // A snapshot: children added or removed later do not show in it.
  static std::vector<Transform*> GetChildrenList(const Transform* t);
};

}  // namespace Zestkit::Extensions
