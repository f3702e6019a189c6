/*
 * Stores each node's pose relative to its parent and derives the world pose on demand. Setters
 * write local values and call MarkChanged, which flags the whole subtree as stale; the world
 * getters recompute through ComposeWorld when they find the flag set. World setters first convert
 * their input into the parent's space, then use the local setters. RectTransform adds a second
 * description of the position, anchoredPosition, which is kept in step with the local one in both
 * directions.
 */
#include "engine/runtime/transform.h"

#include <algorithm>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace engine {

Transform::~Transform() = default;

// Reaches every descendant, because a child's world pose is composed from its parent's. Code that
// writes local fields directly must call this afterwards, or the getters keep returning the old
// pose.
void Transform::MarkChanged() {
  hasChanged = true;
  m_worldStale = true;
  ++m_changeCount;
  OnTransformChanged();
  for (Transform* c : m_children) c->MarkChanged();
}

// Reading the parent through its getters refreshes stale ancestors first. Scale is multiplied per
// axis, so skew from a rotated child under an unevenly scaled parent is not represented.
void Transform::ComposeWorld() const {
  if (m_parent) {
    m_worldPosition = m_parent->TransformPoint(m_localPosition);
    m_worldRotation = m_parent->rotation() * m_localRotation;
    m_worldScale = Vector3::Scale(m_parent->worldScale(), m_localScale);
  } else {
    m_worldPosition = m_localPosition;
    m_worldRotation = m_localRotation;
    m_worldScale = m_localScale;
  }
  m_worldStale = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
  m_localPosition = p;
  // Runs before MarkChanged so that anchoredPosition is already up to date when OnTransformChanged
  // is called.
  OnLocalPositionSet();
  MarkChanged();
}
void Transform::SetLocalRotation(const Quaternion& r) {
  // Normalised on each store so that rounding does not build up over repeated turns.
  m_localRotation = Quaternion::Normalize(r);
  MarkChanged();
}
void Transform::SetLocalScale(const Vector3& s) {
  m_localScale = s;
  MarkChanged();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r) {
  m_localPosition = p;
  m_localRotation = Quaternion::Normalize(r);
  OnLocalPositionSet();
  MarkChanged();
}

Vector3 Transform::position() const {
  if (m_worldStale) ComposeWorld();
  return m_worldPosition;
}

Quaternion Transform::rotation() const {
  if (m_worldStale) ComposeWorld();
  return m_worldRotation;
}

Vector3 Transform::worldScale() const {
  if (m_worldStale) ComposeWorld();
  return m_worldScale;
}

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quaternion& r) {
  // Removes the parent's turn: with the parent at 90 degrees about Y, a world turn of 120 about Y
  // is stored as 30.
  SetLocalRotation(m_parent ? Quaternion::Inverse(m_parent->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  if (m_parent)
    SetLocalPositionAndRotation(m_parent->InverseTransformPoint(p), Quaternion::Inverse(m_parent->rotation()) * r);
  else
    SetLocalPositionAndRotation(p, r);
}

Matrix4 Transform::localToWorldMatrix() const {
  Matrix4 local = Matrix4::TRS(m_localPosition, m_localRotation, m_localScale);
  return m_parent ? m_parent->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  // Scale, then rotation, then offset: with local position x = 1, scale 2 and no rotation, x = 3
  // becomes 7.
  Vector3 local = m_localPosition + m_localRotation * Vector3::Scale(m_localScale, p);
  return m_parent ? m_parent->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order, outermost ancestor first: x = 7 with offset 1 and scale
// 2 gives back 3. An axis with zero scale can't be inverted and yields 0.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  Vector3 inParent = m_parent ? m_parent->InverseTransformPoint(p) : p;
  Vector3 v = Quaternion::Inverse(m_localRotation) * (inParent - m_localPosition);
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safeDiv(v.x, m_localScale.x), safeDiv(v.y, m_localScale.y), safeDiv(v.z, m_localScale.z)};
}

Vector3 Transform::TransformVector(const Vector3& v) const {
  // Subtracting the mapped origin cancels the offsets and leaves rotation and scale.
  return TransformPoint(v) - TransformPoint(Vector3::zero());
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return InverseTransformPoint(v + position()) - InverseTransformPoint(position());
}

void Transform::Translate(const Vector3& t, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(t) : t));
}

void Transform::Rotate(const Vector3& eulers, Space space) {
  Quaternion q = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(m_localRotation * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angleDeg, Space space) {
  if (space == Space::Self)
    SetLocalRotation(m_localRotation * Quaternion::AngleAxis(angleDeg, axis));
  else
    SetRotation(Quaternion::AngleAxis(angleDeg, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDeg) {
  Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
  // Swings the offset from the point and turns the object with it: half a turn about Y around x =
  // 1 takes x = 3 to x = -1.
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  Vector3 dir = worldPosition - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
  // Roots have no parent list, so their order is the scene's root list.
  const std::vector<Transform*>& list = m_parent ? m_parent->m_children : Runtime::SceneRoots(sceneObject()->scene());
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  std::vector<Transform*>& list = m_parent ? m_parent->m_children : Runtime::SceneRoots(sceneObject()->scene());
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The index counts positions after removal: moving A to 1 in A, B, C gives B, A, C. Clamping
  // lets SetAsLastSibling pass a huge index.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
  Runtime::TouchStructure();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (Transform* c : m_children) {
    if (c->sceneObject()->name() == head) {
      if (slash == std::string::npos) return c;
      // When several children share a name, a branch without the rest of the path is skipped and
      // the next one tried.
      if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
  }
  return nullptr;
}

// A transform counts as a child of itself, which also makes SetParent refuse to parent an object
// to itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->m_parent)
    if (t == &other) return true;
  return false;
}

void Transform::DetachChildren() {
  while (!m_children.empty()) m_children.back()->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == m_parent) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // Read before Reparent, while the old parent still defines the world pose.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = worldScale();
  Runtime::Reparent(this, newParent);
  if (worldPositionStays) {
    Vector3 ps = newParent ? newParent->worldScale() : Vector3::one();
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    // Divides out the new parent's scale: world scale 6 under a parent of scale 2 is stored as 3.
    m_localScale = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    m_localRotation = newParent ? Quaternion::Inverse(newParent->rotation()) * wr : wr;
    m_localPosition = newParent ? newParent->InverseTransformPoint(wp) : wp;
    OnLocalPositionSet();
  }
  // Needed even when the local values are kept, since the new parent changes the world pose.
  MarkChanged();
}

// --- RectTransform ---

Vector2 RectTransform::parentSize() const {
  // An explicit root size wins over any parent.
  if (m_hasRootSize) return m_rootSize;
  if (const RectTransform* p = parent() ? parent()->asRect() : nullptr) return p->rect().size();
  return m_rootSize;
}

Rect RectTransform::rect() const {
  Vector2 ps = parentSize();
  float w = ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x;
  float h = ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y;
  if (m_hasRootSize) {
    w = m_rootSize.x;
    h = m_rootSize.y;
  }
  return {-pivot.x * w, -pivot.y * h, w, h};
}

// Solves rect() for sizeDelta: width 150 with those anchors in a parent 200 wide needs 50. Any
// axis other than 0 means height.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vector2 ps = parentSize();
  if (axis == 0)
    sizeDelta.x = size - ps.x * (anchorMax.x - anchorMin.x);
  else
    sizeDelta.y = size - ps.y * (anchorMax.y - anchorMin.y);
}

bool RectTransform::AnchorReference(Vector2& out) const {
  if (m_hasRootSize) return false;
  const RectTransform* p = parent() ? parent()->asRect() : nullptr;
  if (!p) return false;
  // Anchor reference point in the parent's local space, with the pivot shift for stretched
  // anchors; anchoredPosition is the pivot's offset from it.
  Rect pr = p->rect();
  // For a parent 200 wide with pivot 0.5, pr.x is -100; anchors 0.25 to 0.75 with own pivot 0 put
  // the reference at -50.
  out = {pr.x + pr.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
         pr.y + pr.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
  return true;
}

void RectTransform::ApplyLayout() {
  Vector2 ref;
  if (!AnchorReference(ref)) return;
  const float x = ref.x + anchoredPosition.x, y = ref.y + anchoredPosition.y;
  // A layout pass places every rect; one that stays put keeps its own and its children's poses.
  if (x == m_localPosition.x && y == m_localPosition.y) return;
  // Written directly: layout must not feed back into anchoredPosition.
  m_localPosition = {x, y, m_localPosition.z};
  MarkChanged();
}

// The reverse of ApplyLayout: with the reference at -50, a local x of -45 is stored as anchored x
// 5, so the next layout pass keeps the object where it was put.
void RectTransform::OnLocalPositionSet() {
  Vector2 ref;
  if (AnchorReference(ref)) anchoredPosition = {m_localPosition.x - ref.x, m_localPosition.y - ref.y};
}

}  // namespace engine
