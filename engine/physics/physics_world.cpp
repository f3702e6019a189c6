// The physics world on Bullet: registration of colliders, bodies and joints, and the step with
// its transform sync.
//
// Sections: set-up and reset · filtering and materials · colliders · bodies · joints · transform
// sync · step. Shapes are built in physics_shapes.cpp, contacts tracked in physics_contacts.cpp.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/physics/box_on_ground.h"
#include "engine/physics/bullet_world.inc"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

// Null until the first call of World::Get, which creates the world and also hooks its step into
// the frame loop. Code here should go through Get unless it can only run after that call, as the
// hooks do.
World* g_world = nullptr;

// Bullet asks this callback when two bounding boxes start to overlap. The answer is kept as long
// as the pair exists, so a change of rules has no effect on existing pairs until their objects are
// added again.
class LayerFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    return World::Get().PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
  }
};

// Bullet's world, except that sleeping bodies are not moved ahead before the step: they stand
// still with no velocity (Bullet zeroes it when they fall asleep), and a level's or a stack's
// resting bodies are most of them.
class SteppedWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
      body->applyDamping(timeStep);
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }
};

// Falls back to one shared default for a null collider or one without a material, so callers can
// use the reference without a check.
const SurfaceMaterial& MaterialOf(const Collider* c) {
  static const SurfaceMaterial kDefault;
  return c && c->sharedMaterial() ? *c->sharedMaterial() : kDefault;
}

void CombineMaterials(btManifoldPoint& cp, const Collider* c0, const Collider* c1) {
  const SurfaceMaterial& m0 = MaterialOf(c0);
  const SurfaceMaterial& m1 = MaterialOf(c1);
  cp.m_combinedFriction =
      SurfaceMaterial::Combine(m0.dynamicFriction, m0.frictionCombine, m1.dynamicFriction, m1.frictionCombine);
  cp.m_combinedRestitution = SurfaceMaterial::Combine(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);
}

// Bullet calls this only for contacts where at least one object carries
// CF_CUSTOM_MATERIAL_CALLBACK, which is why AttachCollider and RebuildBody both set that flag. The
// indices name the child of a compound and let ColliderOf find the right material.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
  const World& world = World::Get();
  CombineMaterials(cp, world.ColliderOf(w0->getCollisionObject(), index0),
                   world.ColliderOf(w1->getCollisionObject(), index1));
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up and reset

World& World::Get() {
  // The hooks are added in the same block, so they are registered once, together with the world
  // they use.
  if (!g_world) {
    // Never freed: objects destroyed during program exit still unregister from it.
    g_world = new World();
    Runtime::AddHook(FramePhase::FixedSimulate, [] {
      if (App::isPlaying) g_world->Simulate(Time::fixedDeltaTime);
    });
    Runtime::AddHook(FramePhase::Routines, [] { g_world->Interpolate(); });
    // The reset hook runs on both sides of a reset. The flag stays up in between, while objects
    // are being destroyed, and ResetAll runs only afterwards, when it can collect what is left.
    Runtime::AddResetHook([](bool before) {
      if (before) {
        g_world->m_tearingDown = true;
      } else {
        g_world->ResetAll();
        g_world->m_tearingDown = false;
      }
    });
  }
  return *g_world;
}

World::World() {
  // This pointer is a global of Bullet rather than a member of the world, so it survives Create
  // and needs setting only once.
  gContactAddedCallback = &ContactAdded;
  // Bodies fall asleep after 0.4 s of near-rest, as on the platform the game was designed for.
  gDeactivationTime = 0.4f;
  Create();
}

void World::Create() {
  m_world.reset();
  m_solver.reset();
  m_broadphase.reset();
  m_dispatcher.reset();
  m_config.reset();
  // Bullet links every slot of its contact and algorithm pools when the world is made, touching
  // all their memory: 4,096 of each by default is a few megabytes and most of the first level's
  // load. A level has a few hundred pairs; a scene with more takes the rest from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  m_config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  // Pairs are filtered once, when the broadphase makes them; whatever changes the filter's answer
  // puts the objects concerned back into the broadphase (RefreshFiltering, RebuildBody,
  // AttachCollider), so pairs that exist are always allowed.
  m_dispatcher = std::make_unique<btCollisionDispatcher>(m_config.get());
  UseBoxOnGroundContacts(*m_dispatcher, *m_config);
  m_broadphase = std::make_unique<btDbvtBroadphase>();
  m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  m_world = std::make_unique<SteppedWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(), m_config.get());
  if (!m_filter) m_filter = std::make_unique<LayerFilter>();
  m_world->getPairCache()->setOverlapFilterCallback(m_filter.get());
  m_world->setGravity(ToBt(gravity));
  // Only awake objects move, so only theirs need new bounds each step; whatever moves a sleeping
  // or static object wakes it or updates its bounds itself.
  m_world->setForceUpdateAllAabbs(false);
  if (!m_placeholder) m_placeholder = std::make_unique<btSphereShape>(0.01f);
}

// Joints go first because they refer to bodies, then colliders, then bodies. Each Remove call
// erases its entry from the list, which is what ends these loops, so an entry must have its
// registered flag set for as long as it is listed.
void World::ResetAll() {
  // Everything should have left with its objects; detach whatever did not before the world goes.
  while (!m_joints.empty()) RemoveJoint(m_joints.back());
  while (!m_colliders.empty()) RemoveCollider(m_colliders.back());
  while (!m_bodies.empty()) RemoveBody(m_bodies.back());
  m_pairs.clear();
  // The settings return to their defaults before Create, which passes gravity on to the new Bullet
  // world.
  gravity = {0.0f, -9.81f, 0.0f};
  queriesHitTriggers = true;
  std::fill(std::begin(ignoreMatrix), std::end(ignoreMatrix), 0u);
  ignoredPairs.clear();
  m_structureDirty = m_terrainDirty = m_filterDirty = false;
  // Recording the matrix and layer version as already applied keeps the next RefreshFiltering from
  // doing a needless full pass.
  std::copy(std::begin(ignoreMatrix), std::end(ignoreMatrix), std::begin(m_filteredMatrix));
  m_layerVersion = SceneObject::layerVersion();
  Create();
}

// Counts bodies that are in the Bullet world. A body that was just added is registered but not
// counted until Prepare has built it.
int World::bodyCount() const {
  int n = 0;
  for (const BodyState* b : m_bodies)
    if (b->inWorld) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Filtering and materials

bool World::LayersCollide(int a, int b) const {
  // Bit b of row a means that the two layers ignore each other: for layers 3 and 5 this tests
  // ignoreMatrix[3] against 1 << 5. Only row a is read, so an ignore has to be set in both rows to
  // hold in either order. A layer outside 0 to 31 collides with everything, which also keeps the
  // index and the shift in range.
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
  return (ignoreMatrix[a] & (1u << b)) == 0;
}

int World::LayerOf(const btCollisionObject* obj) const {
  const ObjectTag* t = TagOf(obj);
  if (!t) return 0;
  if (t->collider) return t->collider->owner->sceneObject()->layer();
  if (t->body) {
    // A body's compound is filtered as a whole, by the layer of its first solid collider.
    if (!t->body->members.empty()) return t->body->members.front()->owner->sceneObject()->layer();
    return t->body->owner->sceneObject()->layer();
  }
  return 0;
}

// Maps a Bullet object and child index back to a collider. This relies on RebuildBody adding the
// compound's children in the order of members. An index outside the list, as can come from a body
// whose single shape is used directly, gives the first member.
Collider* World::ColliderOf(const btCollisionObject* obj, int childIndex) const {
  const ObjectTag* t = TagOf(obj);
  if (!t) return nullptr;
  if (t->collider) return t->collider->owner;
  if (t->body && !t->body->members.empty()) {
    const auto& m = t->body->members;
    if (childIndex >= 0 && childIndex < static_cast<int>(m.size())) return m[static_cast<size_t>(childIndex)]->owner;
    return m.front()->owner;
  }
  return nullptr;
}

bool World::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  const ObjectTag* ta = TagOf(a);
  const ObjectTag* tb = TagOf(b);
  if (!ta || !tb) return true;
  BodyState* ba = BodyOfTag(ta);
  BodyState* bb = BodyOfTag(tb);
  if (ba && ba == bb) return false;
  if (!ba && !bb) return false;  // a trigger or a collision needs at least one rigid body
  if ((ta->body && ta->body->members.empty()) || (tb->body && tb->body->members.empty())) return false;
  bool trigA = ta->collider && ta->collider->owner->isTrigger();
  bool trigB = tb->collider && tb->collider->owner->isTrigger();
  if (!trigA && !trigB) {
    bool dynA = ta->body && !ta->body->owner->isKinematic();
    bool dynB = tb->body && !tb->body->owner->isKinematic();
    if (!dynA && !dynB) return false;
  }
  if (!LayersCollide(LayerOf(a), LayerOf(b))) return false;
  if (!ignoredPairs.empty()) {
    Collider* ca =
        ta->collider ? ta->collider->owner : (ta->body->members.size() == 1 ? ta->body->members[0]->owner : nullptr);
    Collider* cb =
        tb->collider ? tb->collider->owner : (tb->body->members.size() == 1 ? tb->body->members[0]->owner : nullptr);
    if (ca && cb) {
      uint64_t ia = ca->GetInstanceID(), ib = cb->GetInstanceID();
      std::pair<uint64_t, uint64_t> key{std::min(ia, ib), std::max(ia, ib)};
      if (ignoredPairs.count(key)) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Colliders

void World::AddCollider(ColliderState* c) {
  // Adding only lists the collider and raises the flag. The shape and the Bullet object are made
  // in the next Prepare, when the attached body can be looked up.
  if (c->registered) return;
  c->registered = true;
  c->tag.collider = c;
  m_colliders.push_back(c);
  m_structureDirty = true;
}

void World::RemoveCollider(ColliderState* c, bool notify) {
  if (!c->registered) return;
  // Pairs are dropped while the collider is still listed and attached, before DetachCollider cuts
  // its links to the body and the Bullet object.
  DropPairsOf(c->owner, notify);
  DetachCollider(c);
  std::erase(m_colliders, c);
  c->registered = false;
  c->synced = false;
}

// Takes the collider out of Bullet at once and leaves the new shape to AttachCollider in the next
// Prepare. An unregistered collider just keeps the flag until it is attached.
void World::MarkShapeDirty(ColliderState* c) {
  c->shapeDirty = true;
  if (!c->registered) return;
  DetachCollider(c);
  m_structureDirty = true;
}

void World::AttachCollider(ColliderState* c) {
  if (c->shapeDirty || !c->shape) BuildShape(c);
  RigidBody* rb = c->owner->attachedRigidBody();
  BodyState* bs = rb && rb->state() && rb->state()->registered ? rb->state() : nullptr;
  c->body = bs;
  c->synced = false;
  if (!c->hasShape) return;
  if (bs && !c->owner->isTrigger()) {
    bs->members.push_back(c);
    bs->massDirty = true;
    return;
  }
  c->object = std::make_unique<btCollisionObject>();
  c->object->setCollisionShape(c->shape.get());
  c->object->setUserPointer(&c->tag);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c->owner->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= bs ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  c->object->setCollisionFlags(flags);
  // Static objects count as asleep, so that Bullet skips them against sleeping bodies; objects that
  // follow a body stay awake with it.
  c->object->setActivationState(bs ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c->object->setWorldTransform(ShapeWorldTransform(c));
  c->filterLayer = c->owner->sceneObject()->layer();
  Enter(c->object.get());
  ColliderWorldPose(c, c->syncedPos, c->syncedRot);
  c->synced = true;
}

void World::Enter(btCollisionObject* o) {
  ++m_worldEdits;
  m_world->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void World::Enter(btRigidBody* b) {
  ++m_worldEdits;
  m_world->addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void World::Leave(btCollisionObject* o) {
  ++m_worldEdits;
  m_world->removeCollisionObject(o);
}

void World::Leave(btRigidBody* b) {
  ++m_worldEdits;
  m_world->removeRigidBody(b);
}

void World::DetachCollider(ColliderState* c) {
  if (c->object) {
    Leave(c->object.get());
    c->object.reset();
  }
  if (BodyState* b = c->body) {
    auto it = std::find(b->members.begin(), b->members.end(), c);
    if (it != b->members.end()) {
      b->members.erase(it);
      // Rebuild now: the compound must not keep a shape that is about to be freed.
      RebuildBody(b);
    }
  }
  c->body = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Bodies

void World::AddBody(BodyState* b) {
  if (b->registered) return;
  b->registered = true;
  b->tag.body = b;
  if (!b->body) {
    btRigidBody::btRigidBodyConstructionInfo info(b->owner->mass(), nullptr, m_placeholder.get());
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(&b->tag);
  }
  // An unknown pose makes RebuildBody start from the transform instead of from the pose last
  // simulated.
  b->poseKnown = false;
  b->massDirty = true;
  m_bodies.push_back(b);
  m_structureDirty = true;
}

void World::RemoveBody(BodyState* b) {
  if (!b->registered) return;
  for (JointState* j : m_joints)
    if (j->a == b || j->b == b) {
      TearDownJoint(j);
      j->dirty = true;
    }
  for (ColliderState* c : m_colliders)
    if (c->body == b) {
      if (c->object) {
        Leave(c->object.get());
        c->object.reset();
      }
      c->body = nullptr;
    }
  b->members.clear();
  if (b->inWorld) Leave(b->body.get());
  b->inWorld = false;
  b->body->setCollisionShape(m_placeholder.get());
  b->compound.reset();
  std::erase(m_bodies, b);
  b->registered = false;
  m_structureDirty = true;
}

// Called when the body's settings change. Its colliders come off now and return in the next
// Prepare with newly built shapes, and massDirty covers a body that has no colliders at all.
void World::UpdateBodyFlags(BodyState* b) {
  b->massDirty = true;
  // Which of its colliders may stay as mesh shapes depends on the kinematic flag.
  for (ColliderState* c : m_colliders)
    if (c->body == b) c->shapeDirty = true;
  m_structureDirty = true;
  for (ColliderState* c : std::vector<ColliderState*>(m_colliders))
    if (c->body == b && c->shapeDirty) DetachCollider(c);
}

void World::RebuildBody(BodyState* b) {
  if (!b->registered) return;
  RigidBody* rb = b->owner;
  btRigidBody* body = b->body.get();
  btVector3 linVel = body->getLinearVelocity(), angVel = body->getAngularVelocity();
  if (b->inWorld) Leave(body);
  b->inWorld = false;
  for (JointState* j : m_joints)
    if (j->a == b || j->b == b) {
      TearDownJoint(j);
      j->dirty = true;
    }

  Transform* t = rb->transform();
  const Vector3 tpos = t->position();
  const Quaternion trot = t->rotation();
  // The body keeps its simulated pose (the transform may show an interpolated one); a move of
  // the transform is picked up by the sync that follows.
  const Vector3 pos = b->poseKnown ? b->curPos : tpos;
  const Quaternion rot = b->poseKnown ? b->curRot : trot;
  Quaternion inv = Quaternion::Inverse(trot);
  std::vector<std::pair<Vector3, Quaternion>> local;
  Vector3 sum;
  for (ColliderState* c : b->members) {
    Vector3 cp;
    Quaternion cr;
    ColliderWorldPose(c, cp, cr);
    Vector3 shapePos = cp + cr * c->shapeOffset;
    local.emplace_back(inv * (shapePos - tpos), inv * cr);
    sum += local.back().first;
    c->syncedPos = inv * (cp - tpos);
    c->syncedRot = inv * cr;
    c->synced = true;
  }
  b->com = b->hasCustomCom ? b->customCom : (local.empty() ? Vector3{} : sum / static_cast<float>(local.size()));
  // One collider centred on the centre of mass and not turned is the body's shape itself.
  const bool plain = local.size() == 1 && (local[0].first - b->com).sqrMagnitude() < 1e-12f &&
                     SameRotation(local[0].second, Quaternion::identity());
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = plain ? b->members[0]->shape.get() : nullptr;
  if (!plain) {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(local.size()));
    for (size_t i = 0; i < local.size(); ++i)
      compound->addChildShape(ToBt(local[i].first - b->com, local[i].second), b->members[i]->shape.get());
    if (local.empty()) compound->addChildShape(btTransform::getIdentity(), m_placeholder.get());
    shape = compound.get();
  }

  bool kinematic = rb->isKinematic();
  float mass = kinematic ? 0.0f : std::max(rb->mass(), 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (local.empty()) {
      float i = 0.4f * mass * 0.25f;
      inertia.setValue(i, i, i);
    } else {
      shape->calculateLocalInertia(mass, inertia);
    }
  }
  body->setCollisionShape(shape);
  b->compound = std::move(compound);
  body->setMassProps(mass, inertia);
  body->updateInertiaTensor();
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (local.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body->setCollisionFlags(flags);
  body->setFlags(rb->useGravity() ? 0 : BT_DISABLE_WORLD_GRAVITY);
  body->setDamping(0.0f, 0.0f);
  body->setSleepingThresholds(0.1f, 0.25f);  // metres per second, radians per second
  body->setAngularFactor(rb->freezeRotation() ? 0.0f : 1.0f);
  btTransform pose = ToBt(pos + rot * b->com, rot);
  body->setWorldTransform(pose);
  body->setInterpolationWorldTransform(pose);
  if (kinematic) {
    // Active while something moves it (every move wakes it), asleep after it has stood still for
    // the deactivation time: a level's standing flags then cost the step nothing.
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    body->forceActivationState(ACTIVE_TAG);
    body->setLinearVelocity(linVel);
    body->setAngularVelocity(angVel);
    body->activate(true);
  }
  b->filterLayer = LayerOf(body);
  Enter(body);
  if (!rb->useGravity()) body->setGravity(btVector3(0, 0, 0));
  b->inWorld = true;
  b->massDirty = false;
  if (!b->poseKnown) {
    b->writtenPos = tpos;
    b->writtenRot = trot;
    b->prevPos = b->curPos = pos;
    b->prevRot = b->curRot = rot;
    b->poseKnown = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Joints

void World::AddJoint(JointState* j) {
  if (j->registered) return;
  j->registered = true;
  j->dirty = true;
  m_joints.push_back(j);
}

void World::RemoveJoint(JointState* j) {
  if (!j->registered) return;
  TearDownJoint(j);
  std::erase(m_joints, j);
  j->registered = false;
}

// Clearing a and b means later scans over the joints no longer match this one. Callers that want
// the joint back set dirty themselves.
void World::TearDownJoint(JointState* j) {
  if (j->constraint) {
    m_world->removeConstraint(j->constraint.get());
    j->constraint.reset();
  }
  j->a = j->b = nullptr;
}

void World::BuildJoint(JointState* j) {
  SixAxisJoint* joint = j->owner;
  RigidBody* rbA = joint->sceneObject()->Get<RigidBody>();
  if (!rbA || !rbA->state()->inWorld) return;
  RigidBody* rbB = joint->connectedBody();
  if (rbB && !rbB->state()->inWorld) return;
  BodyState* a = rbA->state();
  BodyState* b = rbB ? rbB->state() : nullptr;

  Transform* ta = rbA->transform();
  Quaternion rotA = ta->rotation();
  Vector3 anchorWorld = ta->TransformPoint(joint->anchor());
  btTransform frameA =
      ToBt(Quaternion::Inverse(rotA) * (anchorWorld - ta->position()) - a->com, Quaternion::identity());
  btTransform frameB;
  btRigidBody* bodyB;
  if (b) {
    Transform* tb = rbB->transform();
    if (joint->autoConfigureConnectedAnchor) joint->SetConnectedAnchor(tb->InverseTransformPoint(anchorWorld));
    Quaternion rotB = tb->rotation();
    Vector3 connectedWorld = tb->TransformPoint(joint->connectedAnchor());
    frameB =
        ToBt(Quaternion::Inverse(rotB) * (connectedWorld - tb->position()) - b->com, Quaternion::Inverse(rotB) * rotA);
    bodyB = b->body.get();
  } else {
    if (joint->autoConfigureConnectedAnchor) joint->SetConnectedAnchor(anchorWorld);
    frameB = ToBt(joint->connectedAnchor(), rotA);
    bodyB = &btTypedConstraint::getFixedBody();
  }
  auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, *bodyB, frameA, frameB);
  auto linear = [&](AxisMotion m, int axis) {
    if (m == AxisMotion::Locked)
      c->setLimit(axis, 0, 0);
    else if (m == AxisMotion::Limited)
      c->setLimit(axis, -std::fabs(joint->linearLimit), std::fabs(joint->linearLimit));
    else
      c->setLimit(axis, 1, -1);
  };
  linear(joint->xMotion, 0);
  linear(joint->yMotion, 1);
  linear(joint->zMotion, 2);
  auto angular = [&](AxisMotion m, int axis, float lo, float hi) {
    if (m == AxisMotion::Locked)
      c->setLimit(axis, 0, 0);
    else if (m == AxisMotion::Limited)
      c->setLimit(axis, std::min(lo, hi) * math::Deg2Rad, std::max(lo, hi) * math::Deg2Rad);
    else
      c->setLimit(axis, 1, -1);
  };
  angular(joint->angularXMotion, 3, joint->lowAngularXLimit, joint->highAngularXLimit);
  angular(joint->angularYMotion, 4, -std::fabs(joint->angularYLimit), std::fabs(joint->angularYLimit));
  angular(joint->angularZMotion, 5, -std::fabs(joint->angularZLimit), std::fabs(joint->angularZLimit));
  if (joint->breakForce < 1e29f)
    c->setBreakingImpulseThreshold(std::max(joint->breakForce, 0.0f) * Time::fixedDeltaTime);
  m_world->addConstraint(c.get(), !joint->enableCollision);
  a->body->activate(true);
  if (b) b->body->activate(true);
  j->constraint = std::move(c);
  j->a = a;
  j->b = b;
  j->dirty = false;
}

// ---------------------------------------------------------------------------------------------
// Transform sync

void World::Prepare(float dt) {
  if (m_structureDirty) {
    // Cleared before the loop, so a change marked during it is not lost but leads to another pass.
    m_structureDirty = false;
    for (ColliderState* c : std::vector<ColliderState*>(m_colliders)) {
      if (!c->registered) continue;
      RigidBody* rb = c->owner->attachedRigidBody();
      BodyState* want = rb && rb->state() && rb->state()->registered ? rb->state() : nullptr;
      bool wantMember = want && !c->owner->isTrigger();
      // A solid member has a body and a shape but no object of its own. If a collider is switched
      // to a trigger, isMember and wantMember differ and it is attached anew.
      bool isMember = c->body && !c->object && c->hasShape;
      bool attached = c->object || isMember;
      if (!attached || c->body != want || isMember != wantMember || c->shapeDirty) {
        DetachCollider(c);
        AttachCollider(c);
      }
    }
  }
  if (m_terrainDirty) {
    m_terrainDirty = false;
    for (ColliderState* c : std::vector<ColliderState*>(m_colliders))
      if (c->terrainDirty) UpdateHeightfield(c);
    if (m_structureDirty) Prepare(dt);
  }
  for (BodyState* b : m_bodies)
    if (b->massDirty) RebuildBody(b);
  for (JointState* j : m_joints)
    if (j->dirty && !j->broken) BuildJoint(j);
  RefreshFiltering();
  SyncFromTransforms(dt);
}

void World::RefreshFiltering() {
  const bool matrixChanged =
      m_filterDirty || !std::equal(std::begin(ignoreMatrix), std::end(ignoreMatrix), std::begin(m_filteredMatrix));
  const bool layersChanged = m_layerVersion != SceneObject::layerVersion();
  if (!matrixChanged && !layersChanged) return;
  m_filterDirty = false;
  std::copy(std::begin(ignoreMatrix), std::end(ignoreMatrix), std::begin(m_filteredMatrix));
  m_layerVersion = SceneObject::layerVersion();
  // An object back in the broadphase has its pairs made again, through the filter as it is now.
  // Its contacts come back within the same step, so no contact is seen to end.
  for (ColliderState* c : m_colliders) {
    if (!c->object) continue;
    const int layer = c->owner->sceneObject()->layer();
    if (!matrixChanged && layer == c->filterLayer) continue;
    c->filterLayer = layer;
    Leave(c->object.get());
    Enter(c->object.get());
  }
  for (BodyState* b : m_bodies) {
    if (!b->inWorld) continue;
    btRigidBody* body = b->body.get();
    const int layer = LayerOf(body);
    if (!matrixChanged && layer == b->filterLayer) continue;
    b->filterLayer = layer;
    const btVector3 gravityOfBody = body->getGravity();
    Leave(body);
    Enter(body);
    body->setGravity(gravityOfBody);
  }
}

void World::SyncFromTransforms(float dt) {
  for (BodyState* b : m_bodies) {
    if (!b->inWorld) continue;
    btRigidBody* body = b->body.get();
    Transform* t = b->owner->transform();
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    bool kinematic = b->owner->isKinematic();
    bool moved = !b->poseKnown || !(pos == b->writtenPos) || !SameRotation(rot, b->writtenRot);
    if (b->hasMoveTarget || b->hasRotTarget) {
      if (b->hasMoveTarget) pos = b->movePos;
      if (b->hasRotTarget) rot = b->moveRot;
      b->hasMoveTarget = b->hasRotTarget = false;
      moved = true;
      if (kinematic) t->SetPositionAndRotation(pos, rot);
    }
    if (moved) {
      btTransform pose = ToBt(pos + rot * b->com, rot);
      if (kinematic && dt > 0 && b->poseKnown) {
        // Give the kinematic body the velocity of its move so that it pushes what it meets.
        btVector3 from = body->getWorldTransform().getOrigin();
        body->setLinearVelocity((pose.getOrigin() - from) / dt);
        btQuaternion dq = pose.getRotation() * body->getWorldTransform().getRotation().inverse();
        btVector3 axis = dq.getAxis();
        btScalar angle = dq.getAngle();
        if (angle > SIMD_PI) angle -= SIMD_2_PI;
        body->setAngularVelocity(std::fabs(angle) > 1e-6f ? axis * (angle / dt) : btVector3(0, 0, 0));
      }
      body->setWorldTransform(pose);
      body->setInterpolationWorldTransform(pose);
      body->activate(true);
      // A body put somewhere else starts there afresh: the impulses its old contacts carried
      // over to warm-start the solver would push it from where it was.
      if (!kinematic && b->poseKnown && body->getBroadphaseHandle())
        m_world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(),
                                                                                 m_dispatcher.get());
      b->writtenPos = pos;
      b->writtenRot = rot;
      b->prevPos = b->curPos = pos;
      b->prevRot = b->curRot = rot;
      b->poseKnown = true;
    } else if (kinematic) {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
    }
  }
  for (ColliderState* c : m_colliders) {
    if (!c->hasShape) continue;
    Transform* t = c->owner->transform();
    // Most colliders never move (the scenery) or move only with their body: a transform that did
    // not change since the last look needs nothing.
    const uint64_t change = t->changeCount();
    if (c->synced && change == c->seenChange) continue;
    if (!(AbsVec(t->worldScale()) == c->builtScale)) {
      MarkShapeDirty(c);
      continue;
    }
    c->seenChange = change;
    // A solid collider on its body's own object cannot move relative to the body.
    if (!c->object && c->body && c->body->owner->transform() == t) continue;
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    if (c->object) {
      if (c->synced && pos == c->syncedPos && SameRotation(rot, c->syncedRot)) continue;
      const btTransform pose = ShapeWorldTransform(c);
      // A sphere turned about its centre is the same sphere (a spinning coin): its pose and bounds
      // stand.
      if (c->synced && c->shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE &&
          pose.getOrigin() == c->object->getWorldTransform().getOrigin()) {
        c->syncedRot = rot;
        continue;
      }
      c->object->setWorldTransform(pose);
      m_world->updateSingleAabb(c->object.get());
      c->syncedPos = pos;
      c->syncedRot = rot;
      c->synced = true;
    } else if (c->body) {
      // A solid collider that moved relative to its body changes the compound.
      Transform* bt = c->body->owner->transform();
      Quaternion inv = Quaternion::Inverse(bt->rotation());
      Vector3 rel = inv * (pos - bt->position());
      if (!(rel == c->syncedPos) || !SameRotation(inv * rot, c->syncedRot)) c->body->massDirty = true;
    }
  }
  if (m_structureDirty) {
    // Scale changes detached shapes; attach them again before the step.
    Prepare(dt);
    return;
  }
  for (BodyState* b : m_bodies)
    if (b->massDirty) RebuildBody(b);
}

// ---------------------------------------------------------------------------------------------
// Step

void World::Simulate(float dt) {
  // Written this way round, the test also turns away a dt that is not a number.
  if (!(dt > 0.0f)) return;
  Prepare(dt);
  if (!(FromBt(m_world->getGravity()) == gravity)) m_world->setGravity(ToBt(gravity));
  for (BodyState* b : m_bodies) {
    if (!b->inWorld || b->owner->isKinematic() || !b->body->isActive()) continue;
    // Drag removes a share of the velocity per step: a drag of 0.5 at 0.02 s leaves 0.99 of it.
    // The clamp keeps very high drag from reversing the motion. Sleeping bodies are skipped above.
    float lin = std::max(0.0f, 1.0f - b->owner->drag() * dt);
    float ang = std::max(0.0f, 1.0f - b->owner->angularDrag() * dt);
    if (lin < 1.0f) b->body->setLinearVelocity(b->body->getLinearVelocity() * lin);
    if (ang < 1.0f) b->body->setAngularVelocity(b->body->getAngularVelocity() * ang);
  }
  inPreStep = true;
  // Runs over a copy, so a hook may add or remove hooks while it is being called.
  auto hooks = preStepHooks;
  for (auto& h : hooks) h.second(dt);
  inPreStep = false;
  // Taken after the hooks, so it includes their changes, and before the solver alters the
  // velocity.
  for (BodyState* b : m_bodies)
    if (b->inWorld) b->velocityBeforeStep = FromBt(b->body->getLinearVelocity());
  // With zero substeps Bullet advances exactly once by dt and does not split or accumulate time
  // itself.
  m_world->stepSimulation(dt, 0, dt);
  WriteBack();
  for (JointState* j : std::vector<JointState*>(m_joints))
    if (j->constraint && !j->constraint->isEnabled()) {
      TearDownJoint(j);
      // Keeps Prepare from building the joint again in case it is still listed when the next step
      // comes.
      j->broken = true;
      Object::Destroy(j->owner);
    }
  UpdateContacts();
}

void World::WriteBack() {
  for (BodyState* b : m_bodies) {
    if (!b->inWorld) continue;
    const bool awake = b->body->isActive();
    // A sleeping body does not move: once its rest pose is written back, there is nothing to do.
    if (!awake && b->restWritten) continue;
    b->restWritten = false;
    if (b->owner->isKinematic()) continue;
    const btTransform& tr = b->body->getWorldTransform();
    Quaternion rot = FromBt(tr.getRotation());
    Vector3 pos = FromBt(tr.getOrigin()) - rot * b->com;
    const bool still = pos == b->curPos && SameRotation(rot, b->curRot);
    b->prevPos = b->curPos;
    b->prevRot = b->curRot;
    b->curPos = pos;
    b->curRot = rot;
    if (!awake && pos == b->writtenPos && SameRotation(rot, b->writtenRot)) {
      b->restWritten = still;
      continue;
    }
    Transform* t = b->owner->transform();
    t->SetPositionAndRotation(pos, rot);
    b->writtenPos = t->position();
    b->writtenRot = t->rotation();
  }
}

void World::Interpolate() {
  if (Time::fixedDeltaTime <= 0) return;
  // Time since the last fixed step; the transform shows the pose that much later (extrapolated)
  // or, lagging one step, that far between the last two poses (interpolated).
  float since = std::max(Time::time - Time::fixedTime, 0.0f);
  // With a fixed step of 0.02 s and 0.005 s passed since the last one, alpha is 0.25, a quarter of
  // the way from prev to cur.
  float alpha = std::clamp(since / Time::fixedDeltaTime, 0.0f, 1.0f);
  for (BodyState* b : m_bodies) {
    if (!b->inWorld || b->owner->isKinematic()) continue;
    RigidBodyInterpolation mode = b->owner->interpolation();
    if (mode == RigidBodyInterpolation::None) continue;
    Vector3 pos;
    Quaternion rot;
    if (mode == RigidBodyInterpolation::Interpolate) {
      pos = Vector3::Lerp(b->prevPos, b->curPos, alpha);
      rot = Quaternion::Slerp(b->prevRot, b->curRot, alpha);
    } else {
      // Extrapolation looks ahead by one step at most and holds the rotation. The simulated pose
      // in curPos is not touched.
      pos = b->curPos + FromBt(b->body->getLinearVelocity()) * std::min(since, Time::fixedDeltaTime);
      rot = b->curRot;
    }
    Transform* t = b->owner->transform();
    t->SetPositionAndRotation(pos, rot);
    // Records the shown pose as written by the world, so that SyncFromTransforms does not move the
    // body to it.
    b->writtenPos = t->position();
    b->writtenRot = t->rotation();
  }
}

}  // namespace engine
