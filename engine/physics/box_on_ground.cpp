#include "engine/physics/box_on_ground.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

struct GroundTriangle {
  btVector3 a, b, c;
};

class CollectTriangles final : public btTriangleCallback {
 public:
  explicit CollectTriangles(std::vector<GroundTriangle>& out) : m_out(out) {}
  void processTriangle(btVector3* t, int, int) override { m_out.push_back({t[0], t[1], t[2]}); }

 private:
  std::vector<GroundTriangle>& m_out;
};

// Whether (x, z) lies in the triangle seen from above (edges included).
bool CoversXZ(const GroundTriangle& t, btScalar x, btScalar z) {
  const btScalar d = (t.b.z() - t.c.z()) * (t.a.x() - t.c.x()) + (t.c.x() - t.b.x()) * (t.a.z() - t.c.z());
  if (std::fabs(d) < btScalar(1e-12)) return false;
  const btScalar u = ((t.b.z() - t.c.z()) * (x - t.c.x()) + (t.c.x() - t.b.x()) * (z - t.c.z())) / d;
  const btScalar v = ((t.c.z() - t.a.z()) * (x - t.c.x()) + (t.a.x() - t.c.x()) * (z - t.c.z())) / d;
  const btScalar eps = btScalar(1e-5);
  return u >= -eps && v >= -eps && u + v <= 1 + eps;
}

class BoxOnGround final : public btActivatingCollisionAlgorithm {
 public:
  BoxOnGround(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
              const btCollisionObjectWrapper* body1, bool swapped)
      : btActivatingCollisionAlgorithm(ci, body0, body1), m_swapped(swapped) {
    if (m_dispatcher->needsCollision(body0->getCollisionObject(), body1->getCollisionObject()))
      m_manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  }
  ~BoxOnGround() override {
    if (m_manifold) m_dispatcher->releaseManifold(m_manifold);
  }
  BoxOnGround(const BoxOnGround&) = delete;
  BoxOnGround& operator=(const BoxOnGround&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo&, btManifoldResult* out) override {
    if (!m_manifold) return;
    out->setPersistentManifold(m_manifold);
    const btCollisionObjectWrapper* boxWrap = m_swapped ? body1 : body0;
    const btCollisionObjectWrapper* groundWrap = m_swapped ? body0 : body1;
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const auto* ground = static_cast<const btConcaveShape*>(groundWrap->getCollisionShape());
    const btTransform& boxToWorld = boxWrap->getWorldTransform();
    const btTransform& groundToWorld = groundWrap->getWorldTransform();
    const btTransform boxToGround = groundToWorld.inverseTimes(boxToWorld);
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btScalar reach = m_manifold->getContactBreakingThreshold();

    btVector3 lo, hi;
    box->getAabb(boxToGround, lo, hi);
    lo -= btVector3(reach, reach, reach);
    hi += btVector3(reach, reach, reach);
    m_triangles.clear();
    CollectTriangles collect(m_triangles);
    ground->processAllTriangles(&collect, lo, hi);
    btScalar groundTop = -BT_LARGE_FLOAT;
    for (const GroundTriangle& t : m_triangles) groundTop = std::max({groundTop, t.a.y(), t.b.y(), t.c.y()});
    if (m_triangles.empty() || groundTop + reach < lo.y()) {
      out->refreshContactPoints();
      return;
    }

    const btMatrix3x3& groundBasis = groundToWorld.getBasis();
    // A corner of the box at or below the triangle under it.
    for (int i = 0; i < 8; ++i) {
      const btVector3 local((i & 1) ? half.x() : -half.x(), (i & 2) ? half.y() : -half.y(),
                            (i & 4) ? half.z() : -half.z());
      const btVector3 corner = boxToGround(local);
      if (corner.y() > groundTop + reach) continue;
      for (const GroundTriangle& t : m_triangles) {
        if (!CoversXZ(t, corner.x(), corner.z())) continue;
        btVector3 n = (t.b - t.a).cross(t.c - t.a);
        if (n.length2() < btScalar(1e-12)) break;
        n.normalize();
        if (n.y() < 0) n = -n;
        const btScalar depth = (corner - t.a).dot(n);
        if (depth < reach) {
          const btVector3 up = groundBasis * n;
          const btVector3 cornerWorld = groundToWorld(corner);
          if (m_swapped)
            out->addContactPoint(-up, cornerWorld, depth);
          else
            out->addContactPoint(up, cornerWorld - up * depth, depth);
        }
        break;
      }
    }
    // A vertex of the ground inside the box, pushed out through the nearest face.
    const btTransform groundToBox = boxToGround.inverse();
    for (const GroundTriangle& t : m_triangles)
      for (const btVector3* v : {&t.a, &t.b, &t.c}) {
        if (v->y() < lo.y()) continue;  // below the box
        const btVector3 p = groundToBox(*v);
        const btVector3 room(half.x() - std::fabs(p.x()), half.y() - std::fabs(p.y()), half.z() - std::fabs(p.z()));
        if (room.x() <= 0 || room.y() <= 0 || room.z() <= 0) continue;
        const int axis = room.minAxis();
        btVector3 face(0, 0, 0);
        face[axis] = p[axis] < 0 ? -1 : 1;
        const btVector3 faceWorld = boxToWorld.getBasis() * face;  // out of the box
        const btVector3 vertexWorld = groundToWorld(*v);
        const btScalar depth = -room[axis];
        if (m_swapped)
          out->addContactPoint(faceWorld, vertexWorld - faceWorld * depth, depth);
        else
          out->addContactPoint(-faceWorld, vertexWorld, depth);
      }
    out->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (m_manifold) manifolds.push_back(m_manifold);
  }

 private:
  btPersistentManifold* m_manifold = nullptr;
  bool m_swapped;
  std::vector<GroundTriangle> m_triangles;  // under the box this step (kept for its capacity)
};

constexpr btScalar kLongestBox = 2;   // metres: crates, not cars or walls
constexpr btScalar kLightestBox = 5;  // kilograms

// Loose bodies of kLightestBox or more whose only shape is a box no longer than about one ground
// cell and kLongestBox: crates, bricks, barrels and bales, which spend most of a level resting.
// The rest keep Bullet's own test: a box inside a compound (a car's body on its centre of mass); a
// long box, which a ridge may cross between its corners; triggers; and light boxes such as cones,
// which the car meets at speed and may pin against the ground, where Bullet's test pushes a box
// pressed into the ground out sideways as well as up and so lets it escape from under the car.
bool Handles(const btCollisionObjectWrapper* boxWrap, const btCollisionObjectWrapper* groundWrap) {
  const btCollisionObject* object = boxWrap->getCollisionObject();
  if (object->getCollisionShape() != boxWrap->getCollisionShape()) return false;
  if (groundWrap->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) return false;
  const auto* body = btRigidBody::upcast(object);
  if (!body || body->getInvMass() <= 0 || body->getInvMass() > 1 / kLightestBox) return false;
  const btVector3 half = static_cast<const btBoxShape*>(boxWrap->getCollisionShape())->getHalfExtentsWithMargin();
  const btVector3& cell = groundWrap->getCollisionShape()->getLocalScaling();
  const btScalar longest = 2 * half[half.maxAxis()];
  return longest <= kLongestBox && longest <= btScalar(1.5) * std::min(cell.x(), cell.z());
}

struct CreateBoxOnGround final : btCollisionAlgorithmCreateFunc {
  explicit CreateBoxOnGround(bool swapped) { m_swapped = swapped; }
  btCollisionAlgorithmCreateFunc* fallback = nullptr;  // Bullet's own for the pair
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    if (!Handles(m_swapped ? body1 : body0, m_swapped ? body0 : body1) && fallback)
      return fallback->CreateCollisionAlgorithm(ci, body0, body1);
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxOnGround));
    return new (memory) BoxOnGround(ci, body0, body1, m_swapped);
  }
};

}  // namespace

void UseBoxOnGroundContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config) {
  // The dispatcher keeps pointers to them for as long as it lives; one world runs at a time.
  static CreateBoxOnGround boxFirst(false), groundFirst(true);
  boxFirst.fallback = config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE);
  groundFirst.fallback = config.getCollisionAlgorithmCreateFunc(TERRAIN_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE, &boxFirst);
  dispatcher.registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &groundFirst);
}

}  // namespace engine
