// Contact tracking after each step: which collider pairs touch, and the trigger and collision
// callbacks for the pairs that began, stayed or ended.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/physics/bullet_world.inc"
#include "engine/physics/rigid_body.h"
#include "engine/runtime/scene_object.h"

namespace engine {

namespace {

enum class Phase { Enter, Stay, Exit };

struct Event {
  Ref<Collider> self, other;
  Phase phase;
  bool trigger;
  std::vector<ContactPoint> contacts;  // seen from self
  Vector3 impulse;
};

// Velocity before the step, so that a collision reports how fast the bodies met rather than what
// the solver left of it.
RigidBody* BodyOf(Collider* c) {
  BodyState* b = c->state() ? c->state()->body : nullptr;
  return b ? b->owner : c->attachedRigidBody();
}

Vector3 BodyVelocity(Collider* c) {
  RigidBody* rb = BodyOf(c);
  return rb && rb->state() ? rb->state()->velocityBeforeStep : Vector3{};
}

void Deliver(const Event& e) {
  Collider* self = e.self.get();
  Collider* other = e.other.get();
  if (!self || !other || self->isDestroying()) return;
  SceneObject* targets[2] = {self->sceneObject(), nullptr};
  if (RigidBody* rb = BodyOf(self); rb && rb->sceneObject() != self->sceneObject()) targets[1] = rb->sceneObject();
  Collision collision;
  if (!e.trigger) {
    collision.collider = other;
    collision.rigidBody = BodyOf(other);
    collision.sceneObject = other->sceneObject();
    collision.transform = other->transform();
    collision.contacts = e.contacts;
    collision.relativeVelocity = BodyVelocity(other) - BodyVelocity(self);
    collision.impulse = e.impulse;
  }
  for (SceneObject* go : targets) {
    if (!go || go->isDestroying() || !go->shownInTree()) continue;
    // Every component has the hooks (no-ops by default), so no cast is needed to find receivers.
    std::vector<Ref<Component>> receivers;
    receivers.reserve(go->components().size());
    for (const auto& c : go->components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
      Component* c = r.get();
      if (!c || c->isDestroying() || !c->isRunning() || !c->HooksAllowed()) continue;
      if (!e.other) return;  // a receiver destroyed the other collider at once
      if (e.trigger) {
        if (e.phase == Phase::Enter)
          c->OnTriggerBegin(*other);
        else if (e.phase == Phase::Stay)
          c->OnTriggerHold(*other);
        else
          c->OnTriggerEnd(*other);
      } else {
        if (e.phase == Phase::Enter)
          c->OnContactBegin(collision);
        else if (e.phase == Phase::Stay)
          c->OnContactHold(collision);
        else
          c->OnContactEnd(collision);
      }
    }
  }
}

std::vector<ContactPoint> Flipped(const std::vector<ContactPoint>& in) {
  std::vector<ContactPoint> out = in;
  for (ContactPoint& p : out) {
    p.normal = -p.normal;
    std::swap(p.thisCollider, p.otherCollider);
  }
  return out;
}

using PairKey = std::pair<uint64_t, uint64_t>;

void SortByPair(std::vector<std::pair<PairKey, Event>>& due) {
  std::sort(due.begin(), due.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
}

// Each pair's event as seen from its first collider, then from its second.
void DeliverBothWays(std::vector<std::pair<PairKey, Event>>& due) {
  SortByPair(due);
  for (const auto& [key, e] : due) {
    Deliver(e);
    Deliver({e.other, e.self, e.phase, e.trigger, Flipped(e.contacts), -e.impulse});
  }
}

// The Bullet object a collider is part of: its own, or its body's.
const btCollisionObject* ObjectOfCollider(Collider* c) {
  ColliderState* s = c ? c->state() : nullptr;
  if (!s) return nullptr;
  if (s->object) return s->object.get();
  return s->body && s->body->inWorld ? s->body->body.get() : nullptr;
}

bool BothAsleep(Collider* a, Collider* b) {
  const btCollisionObject* oa = ObjectOfCollider(a);
  const btCollisionObject* ob = ObjectOfCollider(b);
  return oa && ob && !oa->isActive() && !ob->isActive();
}

}  // namespace

void World::UpdateContacts() {
  ++m_contactStep;
  // Nothing entered or left Bullet's world since the last pass: the manifolds of pairs asleep on
  // both sides are as they were (Bullet does not test sleeping pairs), so their pairs stand
  // without the manifolds being read. Edits made by this pass's callbacks count for the next.
  const bool skipSleeping = m_contactsSawEdits == m_worldEdits;
  m_contactsSawEdits = m_worldEdits;
  const int manifolds = m_dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    // Only allowed pairs reach the narrow phase (the broadphase filters them), so every manifold
    // belongs to a pair that may touch.
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const ObjectTag* t0 = TagOf(o0);
    const ObjectTag* t1 = TagOf(o1);
    bool trigger = (t0 && t0->collider && t0->collider->owner->isTrigger()) ||
                   (t1 && t1->collider && t1->collider->owner->isTrigger());
    // Like the platform, a contact between bodies that are all asleep sends no stay callbacks.
    bool asleep = !o0->isActive() && !o1->isActive();
    if (asleep && skipSleeping) continue;
    Collider* last0 = nullptr;
    Collider* last1 = nullptr;
    Pair* cached = nullptr;
    for (int k = 0; k < n; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() > (trigger ? 0.0f : 0.01f)) continue;
      Collider* c0 = ColliderOf(o0, p.m_index0);
      Collider* c1 = ColliderOf(o1, p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool swap = c0->GetInstanceID() > c1->GetInstanceID();
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      if (!cached || c0 != last0 || c1 != last1) {
        cached = &m_pairs[{a->GetInstanceID(), b->GetInstanceID()}];
        last0 = c0;
        last1 = c1;
      }
      Pair& pair = *cached;
      if (pair.seenStep != m_contactStep) {
        if (!pair.a) {
          pair.a = a;
          pair.b = b;
        }
        pair.trigger = trigger;
        pair.contacts.clear();
        pair.impulse = {};
        pair.seenStep = m_contactStep;
        pair.asleep = asleep;
      }
      // A resting pair that was already touching sends no callback this step, so its points are
      // not gathered: most of a settled scene's manifolds are such pairs.
      if (trigger || (pair.asleep && pair.active)) continue;
      Vector3 normalOnA = FromBt(p.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
      ContactPoint cp;
      cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      cp.normal = normalOnA;
      cp.separation = p.getDistance();
      cp.thisCollider = a;
      cp.otherCollider = b;
      pair.contacts.push_back(cp);
      pair.impulse += normalOnA * p.getAppliedImpulse();
    }
  }
  // The pairs that send callbacks this step, in key order so that scripts hear of them in the
  // same order whatever the table's layout.
  std::vector<std::pair<PairKey, Event>> due;
  for (auto it = m_pairs.begin(); it != m_pairs.end();) {
    Pair& pair = it->second;
    if (!pair.a || !pair.b) {
      it = m_pairs.erase(it);
      continue;
    }
    if (pair.seenStep != m_contactStep && skipSleeping && pair.active && BothAsleep(pair.a.get(), pair.b.get())) {
      // Its manifold was skipped above.
      pair.seenStep = m_contactStep;
      pair.asleep = true;
    }
    if (pair.seenStep == m_contactStep) {
      Phase phase = pair.active ? Phase::Stay : Phase::Enter;
      pair.active = true;
      if (phase != Phase::Stay || !pair.asleep)
        due.push_back({it->first, {pair.a, pair.b, phase, pair.trigger, pair.contacts, pair.impulse}});
      ++it;
    } else {
      if (pair.active) due.push_back({it->first, {pair.a, pair.b, Phase::Exit, pair.trigger, {}, {}}});
      it = m_pairs.erase(it);
    }
  }
  DeliverBothWays(due);
}

void World::DropPairsOf(Collider* c, bool notify) {
  std::vector<std::pair<PairKey, Event>> due;
  uint64_t id = c->GetInstanceID();
  for (auto it = m_pairs.begin(); it != m_pairs.end();) {
    if (it->first.first != id && it->first.second != id) {
      ++it;
      continue;
    }
    Pair& pair = it->second;
    // Only the collider that stays hears of the end of the contact; the one leaving is being
    // switched off or destroyed and its scripts no longer run.
    if (pair.active && notify && !m_tearingDown) {
      Ref<Collider> other = it->first.first == id ? pair.b : pair.a;
      due.push_back({it->first, {other, c, Phase::Exit, pair.trigger, {}, {}}});
    }
    it = m_pairs.erase(it);
  }
  SortByPair(due);
  for (const auto& [key, e] : due) Deliver(e);
}

}  // namespace engine
