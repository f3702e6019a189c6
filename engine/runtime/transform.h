#pragma once
// Transform: position, rotation and scale of a game object, its parent and its ordered children.
// World values are composed from the parents when first asked for after a change, and kept until
// this transform or a parent changes again.
#include <cstdint>
#include <vector>

#include "engine/core/matrix4.h"
#include "engine/core/quaternion.h"
#include "engine/core/rect.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"

namespace engine {

class RectTransform;

enum class Space { World, Self };

class Transform : public Component {
 public:
  ~Transform() override;

  // This transform as a UI rect, or null: layout asks it of every transform it walks, often
  // enough that a dynamic_cast there shows in a profile.
  virtual RectTransform* asRect() { return nullptr; }
  virtual const RectTransform* asRect() const { return nullptr; }

  // Local values, relative to the parent.
  const Vector3& localPosition() const { return m_localPosition; }
  const Quaternion& localRotation() const { return m_localRotation; }
  const Vector3& localScale() const { return m_localScale; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& r);
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r);

  // World values.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 worldScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& r);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }
  void SetUp(const Vector3& u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& t, Space space = Space::Self);
  void Rotate(const Vector3& eulers, Space space = Space::Self);
  void Rotate(const Vector3& axis, float angleDeg, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angleDeg);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

  // Hierarchy.
  Transform* parent() const { return m_parent; }
  // Reparents; with worldPositionStays the world position, rotation and scale are kept.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(m_children.size()); }
  Transform* GetChild(int index) const { return m_children.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return m_children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform* Find(const std::string& childName) const;  // direct child, or a "a/b" path
  bool IsChildOf(const Transform& other) const;
  void DetachChildren();

  // Set by every change of this transform or a parent; cleared by whoever reads it.
  bool hasChanged = true;
  // Counts the changes of this transform and its parents; unlike hasChanged nobody clears it, so
  // any number of readers can each tell whether the pose moved since they last looked.
  uint64_t changeCount() const { return m_changeCount; }

 protected:
  friend class SceneObject;
  friend class Runtime;
  void MarkChanged();
  virtual void OnTransformChanged() {}
  // Called after the local position was set through the API (not by layout), so a
  // RectTransform can keep its anchored position in step.
  virtual void OnLocalPositionSet() {}

  Vector3 m_localPosition;
  Quaternion m_localRotation;
  Vector3 m_localScale{1, 1, 1};
  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;

 private:
  void ComposeWorld() const;

  uint64_t m_changeCount = 0;
  mutable bool m_worldStale = true;
  mutable Vector3 m_worldPosition;
  mutable Quaternion m_worldRotation;
  mutable Vector3 m_worldScale{1, 1, 1};
};

// RectTransform: a transform laid out in its parent's rectangle (UI). The UI module computes
// layout from these values; see engine/ui.
class RectTransform : public Transform {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100.0f, 100.0f};
  Vector2 anchoredPosition;

  // The rectangle in local space (relative to the pivot), from the parent's rect.
  Rect rect() const;
  // The parent's rectangle size, or the override set on a root (canvas) transform.
  Vector2 parentSize() const;
  // Root rects (canvases) take their size from here instead of a parent.
  void SetRootSize(Vector2 size) {
    m_rootSize = size;
    m_hasRootSize = true;
  }
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Places anchoredPosition's pivot at the anchor reference point and writes localPosition.
  void ApplyLayout();

  RectTransform* asRect() override { return this; }
  const RectTransform* asRect() const override { return this; }

 protected:
  // Moving a rect by its position (SetPosition, SetLocalPosition, a move tween) moves its
  // anchored position too, so the next layout pass keeps it where it was put.
  void OnLocalPositionSet() override;

 private:
  bool AnchorReference(Vector2& out) const;
  Vector2 m_rootSize{0, 0};
  bool m_hasRootSize = false;
};

}  // namespace engine
