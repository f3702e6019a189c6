// Collision shapes built from what each collider describes, at the object's current scale.
#include <algorithm>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_world.inc"
#include "engine/physics/terrain_data.h"
#include "engine/runtime/scene_object.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Shapes

void World::ColliderWorldPose(ColliderState* c, Vector3& pos, Quaternion& rot) const {
  Transform* t = c->owner->transform();
  pos = t->position();
  rot = t->rotation();
}

// The offset was already scaled in BuildShape, so here it is only rotated. Terrain takes the
// object's position but ignores its rotation.
btTransform World::ShapeWorldTransform(ColliderState* c) const {
  Vector3 pos;
  Quaternion rot;
  ColliderWorldPose(c, pos, rot);
  if (c->shape && c->shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE)
    return ToBt(pos + c->shapeOffset, Quaternion::identity());
  return ToBt(pos + rot * c->shapeOffset, rot);
}

// Clears the old state first, so the early returns for a missing mesh or terrain leave the
// collider with no shape and hasShape false. The shape goes before meshArray because a triangle
// mesh shape points into it.
void World::BuildShape(ColliderState* c) {
  c->shape.reset();
  c->meshArray.reset();
  c->hasShape = false;
  c->shapeDirty = false;
  ShapeDesc d = c->owner->Describe();
  Vector3 s = AbsVec(c->owner->transform()->worldScale());
  c->builtScale = s;
  // Keeps zero, negative and non-finite sizes away from Bullet. The finite test is needed because
  // std::max(NaN, 1e-4f) would return NaN.
  auto positive = [](float v) { return std::isfinite(v) ? std::max(v, 1e-4f) : 1e-4f; };
  c->shapeOffset = Vector3::Scale(d.center, s);
  const RigidBody* rb = c->owner->attachedRigidBody();
  // Triggers and colliders on kinematic bodies do not count, so they may keep a non-convex mesh.
  bool dynamicBody = rb && !rb->isKinematic() && !c->owner->isTrigger();
  switch (d.kind) {
    case ShapeDesc::Kind::Box: {
      Vector3 half = Vector3::Scale(AbsVec(d.size), s) * 0.5f;
      c->shape = std::make_unique<btBoxShape>(btVector3(positive(half.x), positive(half.y), positive(half.z)));
      break;
    }
    case ShapeDesc::Kind::Sphere:
      c->shape = std::make_unique<btSphereShape>(positive(std::fabs(d.radius) * std::max({s.x, s.y, s.z})));
      break;
    case ShapeDesc::Kind::Capsule: {
      int axis = std::clamp(d.direction, 0, 2);
      // The radius scales by the larger of the two axes across the capsule; for axis 1 these are 2
      // and 0.
      float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      float r = positive(std::fabs(d.radius) * radial);
      // The described height includes both caps, while Bullet wants only the length between the
      // cap centres. Height 2 with radius 0.5 gives 1; height 0.8 would give -0.2 and is held at
      // 0, which makes a sphere.
      float cyl = std::max(std::fabs(d.height) * s[axis] - 2.0f * r, 0.0f);
      if (axis == 0)
        c->shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 2)
        c->shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else
        c->shape = std::make_unique<btCapsuleShape>(r, cyl);
      break;
    }
    case ShapeDesc::Kind::ConvexMesh:
    case ShapeDesc::Kind::TriangleMesh: {
      if (!d.mesh || d.mesh->vertices.empty()) return;
      bool convex = d.kind == ShapeDesc::Kind::ConvexMesh;
      if (!convex && dynamicBody) {
        Log::Warning("MeshShape '" + c->owner->sceneObject()->name() +
                     "': a non-convex mesh cannot move with a non-kinematic body; using its convex hull");
        convex = true;
      }
      if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update for each point; the single recalcLocalAabb
        // below does it for all of them.
        for (const Vector3& v : d.mesh->vertices) hull->addPoint(ToBt(Vector3::Scale(v, s)), false);
        hull->recalcLocalAabb();
        c->shape = std::move(hull);
        break;
      }
      const int nv = static_cast<int>(d.mesh->vertices.size());
      // Bullet keeps pointers into these two arrays instead of copying them, so they live in the
      // collider state and must not be resized while the shape exists.
      c->meshVertices.clear();
      c->meshIndices.clear();
      for (const Vector3& v : d.mesh->vertices) {
        Vector3 w = Vector3::Scale(v, s);
        c->meshVertices.insert(c->meshVertices.end(), {w.x, w.y, w.z});
      }
      bool dropped = false;
      const auto& tri = d.mesh->triangles;
      // Leftover indices that do not fill a triangle are ignored: 7 indices give two triangles.
      for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        if (tri[i] < 0 || tri[i] >= nv || tri[i + 1] < 0 || tri[i + 1] >= nv || tri[i + 2] < 0 || tri[i + 2] >= nv) {
          dropped = true;
          continue;
        }
        c->meshIndices.insert(c->meshIndices.end(), {tri[i], tri[i + 1], tri[i + 2]});
      }
      if (dropped)
        Log::Warning("MeshShape '" + c->owner->sceneObject()->name() +
                     "': triangles with vertex indices out of range were left out");
      if (c->meshIndices.empty()) return;
      // Strides are in bytes: three ints per triangle and three btScalars per vertex.
      c->meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(c->meshIndices.size() / 3), c->meshIndices.data(), 3 * static_cast<int>(sizeof(int)), nv,
          c->meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
      c->shape = std::make_unique<btBvhTriangleMeshShape>(c->meshArray.get(), true);
      break;
    }
    case ShapeDesc::Kind::Heightfield: {
      if (!d.terrain) return;
      const TerrainData& data = *d.terrain;
      int res = data.heightmapResolution();
      Vector3 size = data.size();
      c->heights.resize(static_cast<size_t>(res) * res);
      const auto& raw = data.rawHeights();
      for (size_t i = 0; i < c->heights.size(); ++i) c->heights[i] = raw[i] * size.y;
      // Split every cell along the same diagonal as TerrainData::SampleHeightLocal.
      auto hf = std::make_unique<btHeightfieldTerrainShape>(res, res, c->heights.data(), 0.0f, size.y, 1, true);
      Vector3 cell = data.heightmapScale();
      hf->setLocalScaling(btVector3(cell.x, 1.0f, cell.z));
      // Bullet centres a heightfield on its bounds, so half the size puts the terrain's corner at
      // the object's position: size (100, 20, 100) gives (50, 10, 50). This replaces the offset
      // computed above, and the object's scale plays no part.
      c->shapeOffset = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
      c->shape = std::move(hf);
      c->terrainDirty = false;
      break;
    }
  }
  c->hasShape = c->shape != nullptr;
}

// Rewrites the samples without rebuilding. That holds only while the sample count and size are
// unchanged, since the shape was built with both; shapeOffset, being half the size, serves as the
// record of the old size. Otherwise the shape is marked for a rebuild.
void World::UpdateHeightfield(ColliderState* c) {
  c->terrainDirty = false;
  ShapeDesc d = c->owner->Describe();
  if (!d.terrain || !c->shape || c->shape->getShapeType() != TERRAIN_SHAPE_PROXYTYPE ||
      c->heights.size() != d.terrain->rawHeights().size() || !(c->shapeOffset == d.terrain->size() * 0.5f)) {
    MarkShapeDirty(c);
    return;
  }
  // Same grid: the shape reads the samples in place, so copying them is enough.
  const auto& raw = d.terrain->rawHeights();
  float h = d.terrain->size().y;
  for (size_t i = 0; i < raw.size(); ++i) c->heights[i] = raw[i] * h;
  // Sleeping bodies would not notice the ground moving under them, so every body in the world is
  // woken, wherever it is.
  for (BodyState* b : m_bodies)
    if (b->inWorld) b->body->activate(true);
}

}  // namespace engine
