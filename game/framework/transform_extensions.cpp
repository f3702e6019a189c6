/*
 * Changes a transform's position, Euler angles or local scale one, two or three axes at a time,
 * and resets them to neutral values. The axis setters all end in one of two templates, World or
 * Local, which read the current vector, replace the axes named in a bit mask and write the whole
 * vector back. A small accessor struct tells the template which property to work on. The forms
 * that take an ObjectSpace only pick between the two families, and the resets go straight to the
 * transform. Nothing is kept between calls.
 */
#include "game/framework/transform_extensions.h"

#include <stdexcept>

namespace Zestkit::Extensions {

namespace {
// The world and local forms of position and angles differ only in their accessors.
struct PositionAccess {
  // Getter and setter of a pair must use the same space: the templates below write back the axes
  // they do not change, so a mixed pair would move those axes under a parent that is not at the
  // origin.
  static Vector3 World(const Transform* t) { return t->position(); }
  static void SetWorld(Transform* t, const Vector3& v) { t->SetPosition(v); }
  static Vector3 Local(const Transform* t) { return t->localPosition(); }
  static void SetLocal(Transform* t, const Vector3& v) { t->SetLocalPosition(v); }
};
// Treats a rotation as three separate numbers, so one angle can be replaced while the others go
// back as they were read.
struct AnglesAccess {
  static Vector3 World(const Transform* t) { return t->eulerAngles(); }
  static void SetWorld(Transform* t, const Vector3& v) { t->SetEulerAngles(v); }
  static Vector3 Local(const Transform* t) { return t->localEulerAngles(); }
  static void SetLocal(Transform* t, const Vector3& v) { t->SetLocalEulerAngles(v); }
};
// Has no world pair, so World<ScaleAccess> would not compile.
struct ScaleAccess {
  static Vector3 Local(const Transform* t) { return t->localScale(); }
  static void SetLocal(Transform* t, const Vector3& v) { t->SetLocalScale(v); }
};

// Replaces the world-space axes whose bits are set in `mask`. With position (1, 2, 3), mask X | Z
// = 5 and v = (8, 0, 9), bits 0 and 2 are set, so (8, 2, 9) is written and the 0 in v is not used.
template <class A>
Transform* World(Transform* t, int mask, const Vector3& v) {
  // Read first because the setter takes a whole vector: axes outside the mask need their present
  // value.
  Vector3 cur = A::World(t);
  for (int i = 0; i < 3; ++i)
    if (mask & (1 << i)) cur[i] = v[i];
  // One write after the loop, so the transform never holds a partly merged vector.
  A::SetWorld(t, cur);
  return t;
}
// The same merge relative to the parent. Local position (1, 2, 3) with mask Y = 2 and v = (0, 5,
// 0) becomes (1, 5, 3).
template <class A>
Transform* Local(Transform* t, int mask, const Vector3& v) {
  Vector3 cur = A::Local(t);
  for (int i = 0; i < 3; ++i)
    if (mask & (1 << i)) cur[i] = v[i];
  A::SetLocal(t, cur);
  return t;
}
// Bit i selects index i of the vector, so these values must stay 1, 2 and 4. Combined, X | Y is 3,
// Y | Z is 6 and all three are 7.
constexpr int X = 1, Y = 2, Z = 4;
}  // namespace

// clang-format off
Transform* TransformPositionExtensions::SetGlobalPosition(Transform* t, const Vector3& v) { return World<PositionAccess>(t, X | Y | Z, v); }
// The 0s fill the slots this form leaves alone, and the mask keeps them from the transform. Mask
// and filled slots must agree, or a 0 would be written over a coordinate.
Transform* TransformPositionExtensions::SetGlobalPositionX(Transform* t, float x) { return World<PositionAccess>(t, X, {x, 0, 0}); }
Transform* TransformPositionExtensions::SetGlobalPositionY(Transform* t, float y) { return World<PositionAccess>(t, Y, {0, y, 0}); }
Transform* TransformPositionExtensions::SetGlobalPositionZ(Transform* t, float z) { return World<PositionAccess>(t, Z, {0, 0, z}); }
// Both axes go out in one write; chaining the X and Y forms would read and write the transform
// twice.
Transform* TransformPositionExtensions::SetGlobalPositionXY(Transform* t, float x, float y) { return World<PositionAccess>(t, X | Y, {x, y, 0}); }
Transform* TransformPositionExtensions::SetGlobalPositionXZ(Transform* t, float x, float z) { return World<PositionAccess>(t, X | Z, {x, 0, z}); }
Transform* TransformPositionExtensions::SetGlobalPositionYZ(Transform* t, float y, float z) { return World<PositionAccess>(t, Y | Z, {0, y, z}); }
// A full mask overwrites all three axes, so the value read beforehand does not affect the result.
Transform* TransformPositionExtensions::SetLocalPosition(Transform* t, const Vector3& v) { return Local<PositionAccess>(t, X | Y | Z, v); }
Transform* TransformPositionExtensions::SetLocalPositionX(Transform* t, float x) { return Local<PositionAccess>(t, X, {x, 0, 0}); }
Transform* TransformPositionExtensions::SetLocalPositionY(Transform* t, float y) { return Local<PositionAccess>(t, Y, {0, y, 0}); }
Transform* TransformPositionExtensions::SetLocalPositionZ(Transform* t, float z) { return Local<PositionAccess>(t, Z, {0, 0, z}); }
Transform* TransformPositionExtensions::SetLocalPositionXY(Transform* t, float x, float y) { return Local<PositionAccess>(t, X | Y, {x, y, 0}); }
Transform* TransformPositionExtensions::SetLocalPositionXZ(Transform* t, float x, float z) { return Local<PositionAccess>(t, X | Z, {x, 0, z}); }
Transform* TransformPositionExtensions::SetLocalPositionYZ(Transform* t, float y, float z) { return Local<PositionAccess>(t, Y | Z, {0, y, z}); }
// Any value other than Global takes the local branch.
Transform* TransformPositionExtensions::SetPosition(Transform* t, const Vector3& v, ObjectSpace space) {
  return space == ObjectSpace::Global ? SetGlobalPosition(t, v) : SetLocalPosition(t, v);
}
Vector3 TransformPositionExtensions::GetPosition(const Transform* t, ObjectSpace space) {
  return space == ObjectSpace::Global ? t->position() : t->localPosition();
}

Transform* TransformAnglesExtensions::SetGlobalAngles(Transform* t, const Vector3& v) { return World<AnglesAccess>(t, X | Y | Z, v); }
// Several Euler triples can describe the same rotation, so the result depends on the y and z the
// transform reports. Where all three angles are known, setting them in one call avoids this.
Transform* TransformAnglesExtensions::SetGlobalAnglesX(Transform* t, float x) { return World<AnglesAccess>(t, X, {x, 0, 0}); }
Transform* TransformAnglesExtensions::SetGlobalAnglesY(Transform* t, float y) { return World<AnglesAccess>(t, Y, {0, y, 0}); }
Transform* TransformAnglesExtensions::SetGlobalAnglesZ(Transform* t, float z) { return World<AnglesAccess>(t, Z, {0, 0, z}); }
Transform* TransformAnglesExtensions::SetGlobalAnglesXY(Transform* t, float x, float y) { return World<AnglesAccess>(t, X | Y, {x, y, 0}); }
Transform* TransformAnglesExtensions::SetGlobalAnglesXZ(Transform* t, float x, float z) { return World<AnglesAccess>(t, X | Z, {x, 0, z}); }
Transform* TransformAnglesExtensions::SetGlobalAnglesYZ(Transform* t, float y, float z) { return World<AnglesAccess>(t, Y | Z, {0, y, z}); }
Transform* TransformAnglesExtensions::SetLocalAngles(Transform* t, const Vector3& v) { return Local<AnglesAccess>(t, X | Y | Z, v); }
// The kept y and z are the angles relative to the parent, not the world ones.
Transform* TransformAnglesExtensions::SetLocalAnglesX(Transform* t, float x) { return Local<AnglesAccess>(t, X, {x, 0, 0}); }
Transform* TransformAnglesExtensions::SetLocalAnglesY(Transform* t, float y) { return Local<AnglesAccess>(t, Y, {0, y, 0}); }
Transform* TransformAnglesExtensions::SetLocalAnglesZ(Transform* t, float z) { return Local<AnglesAccess>(t, Z, {0, 0, z}); }
Transform* TransformAnglesExtensions::SetLocalAnglesXY(Transform* t, float x, float y) { return Local<AnglesAccess>(t, X | Y, {x, y, 0}); }
Transform* TransformAnglesExtensions::SetLocalAnglesXZ(Transform* t, float x, float z) { return Local<AnglesAccess>(t, X | Z, {x, 0, z}); }
Transform* TransformAnglesExtensions::SetLocalAnglesYZ(Transform* t, float y, float z) { return Local<AnglesAccess>(t, Y | Z, {0, y, z}); }
Transform* TransformAnglesExtensions::SetAngles(Transform* t, const Vector3& v, ObjectSpace space) {
  return space == ObjectSpace::Global ? SetGlobalAngles(t, v) : SetLocalAngles(t, v);
}
Vector3 TransformAnglesExtensions::GetAngles(const Transform* t, ObjectSpace space) {
  return space == ObjectSpace::Global ? t->eulerAngles() : t->localEulerAngles();
}

Transform* TransformScaleExtensions::SetLocalScale(Transform* t, const Vector3& v) { return Local<ScaleAccess>(t, X | Y | Z, v); }
// Local scale (2, 2, 2) with x = 5 becomes (5, 2, 2).
Transform* TransformScaleExtensions::SetLocalScaleX(Transform* t, float x) { return Local<ScaleAccess>(t, X, {x, 0, 0}); }
Transform* TransformScaleExtensions::SetLocalScaleY(Transform* t, float y) { return Local<ScaleAccess>(t, Y, {0, y, 0}); }
Transform* TransformScaleExtensions::SetLocalScaleZ(Transform* t, float z) { return Local<ScaleAccess>(t, Z, {0, 0, z}); }
Transform* TransformScaleExtensions::SetLocalScaleXY(Transform* t, float x, float y) { return Local<ScaleAccess>(t, X | Y, {x, y, 0}); }
Transform* TransformScaleExtensions::SetLocalScaleXZ(Transform* t, float x, float z) { return Local<ScaleAccess>(t, X | Z, {x, 0, z}); }
Transform* TransformScaleExtensions::SetLocalScaleYZ(Transform* t, float y, float z) { return Local<ScaleAccess>(t, Y | Z, {0, y, z}); }
// clang-format on
Transform* TransformScaleExtensions::SetScale(Transform* t, const Vector3& v, ObjectSpace space) {
  // Thrown before any write, so a caller that catches it finds the scale as it was.
  if (space == ObjectSpace::Global) throw std::logic_error("unable to set global scale on objects");
  return SetLocalScale(t, v);
}
// World scale can be read here although SetScale refuses to write it.
Vector3 TransformScaleExtensions::GetScale(const Transform* t, ObjectSpace space) {
  return space == ObjectSpace::Global ? t->worldScale() : t->localScale();
}

// Lays the object exactly on its parent: no offset, no turn, scale one.
Transform* TransformResetExtensions::ResetLocal(Transform* t) {
  t->SetLocalPositionAndRotation(Vector3::zero(), engine::Quaternion::identity());
  t->SetLocalScale(Vector3::one());
  return t;
}
Transform* TransformResetExtensions::ResetLocalPosition(Transform* t) {
  t->SetLocalPosition(Vector3::zero());
  return t;
}
// Identity relative to the parent, so the object then faces the way its parent does.
Transform* TransformResetExtensions::ResetLocalRotation(Transform* t) {
  t->SetLocalRotation(engine::Quaternion::identity());
  return t;
}
Transform* TransformResetExtensions::ResetLocalScale(Transform* t) {
  t->SetLocalScale(Vector3::one());
  return t;
}
// Lands on the world origin, unturned, whatever the parent's pose; the local values become
// whatever that takes.
Transform* TransformResetExtensions::ResetGlobal(Transform* t) {
  t->SetPositionAndRotation(Vector3::zero(), engine::Quaternion::identity());
  return t;
}
Transform* TransformResetExtensions::ResetGlobalPosition(Transform* t) {
  t->SetPosition(Vector3::zero());
  return t;
}
Transform* TransformResetExtensions::ResetGlobalRotation(Transform* t) {
  t->SetRotation(engine::Quaternion::identity());
  return t;
}

// Leaves rotation and scale as they are; only the local position and `sizeDelta` go to zero.
engine::RectTransform* RectTransformResetExtensions::ResetLocalRect(engine::RectTransform* t) {
  t->SetLocalPosition(Vector3::zero());
  t->sizeDelta = engine::Vector2(0, 0);
  return t;
}

// The vector belongs to the caller, so children can be moved or destroyed while walking it. Its
// entries are plain pointers and do not keep a child alive.
std::vector<Transform*> TransformChildrenExtensions::GetChildrenList(const Transform* t) { return t->children(); }

}  // namespace Zestkit::Extensions
