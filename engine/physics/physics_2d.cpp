// The 2D contact world: registries of 2D colliders and bodies, shape overlap tests in the x-y
// plane, and per-pair Enter/Stay/Exit tracking with delivery to the objects' scripts.
#include "engine/physics/physics_2d.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/vector3.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

// One touching pair, stored under its two instance ids with the smaller first, so the order in
// which the scan meets the colliders does not matter. The trigger flag is taken when the pair is
// first inserted and kept until the pair separates; seen is recomputed in every step.
struct PairState {
  Ref<Collider2D> a, b;
  bool trigger = false;
  bool seen = false;
};

struct World2D {
  std::vector<Ref<Collider2D>> colliders;
  std::vector<Ref<RigidBody2D>> bodies;
  std::map<std::pair<uint64_t, uint64_t>, PairState> pairs;
  bool hooked = false;
};

// Never destroyed: colliders may still unregister while the process's statics are torn down.
World2D& World2DState() {
  static World2D* w = new World2D;
  return *w;
}

// Called from both collider and body registration, whichever comes first. The reset hook empties
// the lists but leaves hooked set, so a later registration does not add the step hook twice.
void EnsureHooks() {
  World2D& w = World2DState();
  if (w.hooked) return;
  w.hooked = true;
  // After the 3D world, which steps at order 0.
  Runtime::AddHook(
      FramePhase::FixedSimulate, [] { Physics2D::Simulate(Time::fixedDeltaTime); }, 10);
  Runtime::AddResetHook([](bool before) {
    if (!before) return;
    World2D& world = World2DState();
    world.colliders.clear();
    world.bodies.clear();
    world.pairs.clear();
  });
}

template <class T>
void Prune(std::vector<Ref<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

// A shape in world space: a circle, or a box as centre, half extents and axes.
struct Shape {
  bool circle = false;
  Vector2 centre;
  float radius = 0;
  Vector2 half;
  Vector2 axisX{1, 0}, axisY{0, 1};
};

// Reads the transform at the time of the call, so a shape goes stale once its object moves. A
// circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at scale (2, -3)
// gives 1.5.
Shape WorldShape(const Collider2D& c) {
  const Transform* t = c.transform();
  Shape s;
  const Vector3 centre = t->TransformPoint(Vector3{c.offset().x, c.offset().y, 0});
  s.centre = {centre.x, centre.y};
  const Vector3 scale = t->worldScale();
  if (const auto* circle = dynamic_cast<const CircleShape2D*>(&c)) {
    s.circle = true;
    s.radius = circle->radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
    return s;
  }
  // Everything that is not a circle is taken to be a box here; a new shape type needs its own
  // branch above this unchecked cast.
  const auto* box = static_cast<const BoxShape2D*>(&c);
  // Sizes are full widths, hence the halving. The absolute value keeps a mirrored object from
  // getting negative extents, which would break the clamps in ClosestOnBox.
  s.half = {std::fabs(box->size().x * scale.x) / 2, std::fabs(box->size().y * scale.y) / 2};
  const Vector3 ax = t->TransformDirection(Vector3::right());
  const Vector3 ay = t->TransformDirection(Vector3::up());
  // Dropping z can shorten an axis, and the projections below rely on unit length.
  s.axisX = Vector2{ax.x, ax.y}.normalized();
  s.axisY = Vector2{ay.x, ay.y}.normalized();
  return s;
}

// Half the length of the box's shadow on a unit axis. Half extents (2, 1) on a 45 degree axis give
// about 1.41 + 0.71 = 2.12.
float ProjectedRadius(const Shape& box, const Vector2& axis) {
  return box.half.x * std::fabs(Vector2::Dot(box.axisX, axis)) + box.half.y * std::fabs(Vector2::Dot(box.axisY, axis));
}

// Separating axis test: two rectangles are apart exactly when their shadows are apart along one of
// their four edge directions. Because of >=, boxes that merely touch do not overlap: unit boxes
// with centres 1 apart give 1 >= 0.5 + 0.5.
bool BoxBox(const Shape& a, const Shape& b) {
  const Vector2 d = b.centre - a.centre;
  for (const Vector2& axis : {a.axisX, a.axisY, b.axisX, b.axisY})
    if (std::fabs(Vector2::Dot(d, axis)) >= ProjectedRadius(a, axis) + ProjectedRadius(b, axis)) return false;
  return true;
}

// Clamps the point in the box's own axes. With half extents (1, 1) at the origin, (3, 0.5) gives
// (1, 0.5). A point inside comes back unchanged apart from rounding, so a circle centred in a box
// is at distance 0 and overlaps.
Vector2 ClosestOnBox(const Shape& box, const Vector2& p) {
  const Vector2 d = p - box.centre;
  const float x = math::Clamp(Vector2::Dot(d, box.axisX), -box.half.x, box.half.x);
  const float y = math::Clamp(Vector2::Dot(d, box.axisY), -box.half.y, box.half.y);
  return box.centre + box.axisX * x + box.axisY * y;
}

bool ShapesOverlap(const Shape& a, const Shape& b) {
  if (a.circle && b.circle) return Vector2::Distance(a.centre, b.centre) < a.radius + b.radius;
  if (a.circle) return Vector2::Distance(ClosestOnBox(b, a.centre), a.centre) < a.radius;
  if (b.circle) return Vector2::Distance(ClosestOnBox(a, b.centre), b.centre) < b.radius;
  return BoxBox(a, b);
}

bool Live(const Collider2D* c) { return c && !c->isDestroying() && c->isRunning(); }

enum class Phase { Enter, Stay, Exit };

// Tells one side of the pair, on the collider's own object and on its body's object when that is
// another one. Null references end it early, so a pair whose collider was destroyed sends nothing.
void DeliverTo(Collider2D* self, Collider2D* other, bool trigger, Phase phase) {
  if (!self || !other || self->isDestroying()) return;
  RigidBody2D* ownBody = self->attachedRigidBody();
  RigidBody2D* otherBody = other->attachedRigidBody();
  SceneObject* targets[2] = {self->sceneObject(), nullptr};
  if (ownBody && ownBody->sceneObject() != self->sceneObject()) targets[1] = ownBody->sceneObject();
  Collision2D collision;
  collision.collider = other;
  collision.otherCollider = self;
  collision.rigidBody = otherBody;
  collision.sceneObject = other->sceneObject();
  collision.transform = other->transform();
  // The other's velocity as seen from self, a missing body counting as at rest: self at (3, 0) and
  // other at (-1, 0) give (-4, 0).
  collision.relativeVelocity =
      (otherBody ? otherBody->velocity() : Vector2{}) - (ownBody ? ownBody->velocity() : Vector2{});
  Ref<Collider2D> otherRef = other;
  for (SceneObject* go : targets) {
    if (!go || go->isDestroying() || !go->shownInTree()) continue;
    // A snapshot of references, because a callback may add or remove components while the loop
    // runs. Each one is checked again just before its call.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : go->components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
      Component* c = r.get();
      if (!c || c->isDestroying() || !c->isRunning() || !c->HooksAllowed()) continue;
      if (!otherRef) return;  // a receiver destroyed the other collider at once
      if (trigger) {
        if (phase == Phase::Enter)
          c->OnTriggerEnter2D(*other);
        else if (phase == Phase::Stay)
          c->OnTriggerStay2D(*other);
        else
          c->OnTriggerExit2D(*other);
      } else if (phase == Phase::Enter) {
        c->OnCollisionEnter2D(collision);
      } else if (phase == Phase::Exit) {
        c->OnCollisionExit2D(collision);
      }
    }
  }
}

void Deliver(PairState& pair, Phase phase) {
  // Both sides are looked up again after the first delivery: a receiver may destroy either.
  DeliverTo(pair.a.get(), pair.b.get(), pair.trigger, phase);
  DeliverTo(pair.b.get(), pair.a.get(), pair.trigger, phase);
}

}  // namespace

RigidBody2D* Collider2D::attachedRigidBody() const {
  return sceneObject() ? sceneObject()->FindInParents<RigidBody2D>() : nullptr;
}

// The search keeps a collider listed once; a second entry would make OverlapPointAll return it
// twice.
void Collider2D::OnEnabled() {
  EnsureHooks();
  auto& list = World2DState().colliders;
  if (std::none_of(list.begin(), list.end(), [this](const Ref<Collider2D>& r) { return r.get() == this; }))
    list.emplace_back(this);
}

// Only the list entry goes. The collider's pairs stay in the map until the next Simulate finds
// them unseen and turns them into exits.
void Collider2D::OnDisabled() {
  auto& list = World2DState().colliders;
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Collider2D>& r) { return r.get() == this; }),
             list.end());
}

Vector2 RigidBody2D::position() const {
  const Vector3 p = transform()->position();
  return {p.x, p.y};
}

void RigidBody2D::OnCreate() {
  EnsureHooks();
  World2DState().bodies.emplace_back(this);
}

void RigidBody2D::OnDestroyed() {
  auto& list = World2DState().bodies;
  list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<RigidBody2D>& r) { return r.get() == this; }),
             list.end());
}

// A pending target replaces the velocity for one step and is then used up. Otherwise (1, 0) with
// velocity (2, 0) and dt 0.02 becomes (1.04, 0). Depth z is kept, and a body that did not move
// leaves its transform untouched.
void RigidBody2D::Integrate(float dt) {
  Transform* t = transform();
  const Vector3 p = t->position();
  Vector2 next = m_target ? *m_target : Vector2{p.x, p.y} + m_velocity * dt;
  m_target.reset();
  if (next != Vector2{p.x, p.y}) t->SetPosition({next.x, next.y, p.z});
}

// Bodies move first, then shapes are measured, pairs matched against the last step, and callbacks
// sent last, when the scan no longer needs the lists.
void Physics2D::Simulate(float dt) {
  World2D& w = World2DState();
  Prune(w.bodies);
  Prune(w.colliders);
  for (const Ref<RigidBody2D>& body : std::vector<Ref<RigidBody2D>>(w.bodies))
    if (RigidBody2D* rb = body.get(); rb && rb->sceneObject()->shownInTree()) rb->Integrate(dt);

  for (auto& [key, pair] : w.pairs) pair.seen = false;
  std::vector<std::pair<uint64_t, uint64_t>> entered;
  const std::vector<Ref<Collider2D>> colliders = w.colliders;
  std::vector<Shape> shapes;
  shapes.reserve(colliders.size());
  // A null collider gets a placeholder so that shapes[i] keeps matching colliders[i]; Live skips
  // it in the loops below.
  for (const auto& c : colliders) shapes.push_back(c ? WorldShape(*c) : Shape{});
  for (size_t i = 0; i < colliders.size(); ++i) {
    Collider2D* a = colliders[i].get();
    if (!Live(a)) continue;
    RigidBody2D* bodyA = a->attachedRigidBody();
    for (size_t j = i + 1; j < colliders.size(); ++j) {
      Collider2D* b = colliders[j].get();
      if (!Live(b)) continue;
      RigidBody2D* bodyB = b->attachedRigidBody();
      if (!bodyA && !bodyB) continue;  // two static colliders never meet
      if (bodyA && bodyA == bodyB) continue;
      if (!ShapesOverlap(shapes[i], shapes[j])) continue;
      Collider2D* lo = a->GetInstanceID() < b->GetInstanceID() ? a : b;
      Collider2D* hi = lo == a ? b : a;
      const auto key = std::make_pair(lo->GetInstanceID(), hi->GetInstanceID());
      // Leaves an existing entry as it is, so inserted is true only for a pair that was not
      // touching in the last step.
      auto [it, inserted] = w.pairs.try_emplace(key);
      it->second.seen = true;
      if (inserted) {
        it->second.a = lo;
        it->second.b = hi;
        it->second.trigger = a->isTrigger() || b->isTrigger();
        entered.push_back(key);
      }
    }
  }

  // Events are copied out before any callback runs, since a callback may reset the world or call
  // Simulate and so change the map being walked.
  std::vector<PairState> exits, stays, enters;
  for (auto it = w.pairs.begin(); it != w.pairs.end();) {
    if (!it->second.seen) {
      exits.push_back(it->second);
      it = w.pairs.erase(it);
      continue;
    }
    // A pair is either new or continuing. Continuing collisions are dropped here, so only triggers
    // get Stay.
    if (std::find(entered.begin(), entered.end(), it->first) != entered.end())
      enters.push_back(it->second);
    else if (it->second.trigger)
      stays.push_back(it->second);
    ++it;
  }
  for (PairState& p : enters) Deliver(p, Phase::Enter);
  for (PairState& p : stays) Deliver(p, Phase::Stay);
  for (PairState& p : exits) Deliver(p, Phase::Exit);
}

// Works from the current transforms and ignores whether the colliders are enabled, share a body or
// have one at all.
bool Physics2D::Overlaps(const Collider2D& a, const Collider2D& b) {
  return ShapesOverlap(WorldShape(a), WorldShape(b));
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point) {
  std::vector<Collider2D*> out;
  Shape probe;
  probe.circle = true;
  probe.centre = point;
  // Just above zero because the overlap tests use a strict less-than: with radius 0, a point
  // inside a box would compare 0 < 0 and miss.
  probe.radius = 1e-6f;
  for (const auto& ref : World2DState().colliders)
    if (Collider2D* c = ref.get(); Live(c) && ShapesOverlap(WorldShape(*c), probe)) out.push_back(c);
  return out;
}

// Pairs change only in Simulate and on reset, so a collider disabled since the last step is still
// counted.
int Physics2D::contactCount() { return static_cast<int>(World2DState().pairs.size()); }

}  // namespace engine
