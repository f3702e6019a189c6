#pragma once
// Box, sphere and capsule colliders. Sizes are in the object's local space and scaled by its
// lossy scale (spheres and capsules take the largest relevant scale component).
#include "engine/physics/collider.h"

namespace engine {

class BoxShape : public Collider {
 public:
  const Vector3& center() const { return m_center; }
  void SetCenter(const Vector3& c) {
    m_center = c;
    RebuildShape();
  }
  const Vector3& size() const { return m_size; }  // edge lengths, metres
  void SetSize(const Vector3& s) {
    m_size = s;
    RebuildShape();
  }
  ShapeDesc Describe() const override;

 private:
  Vector3 m_center;
  Vector3 m_size{1, 1, 1};
};

class SphereShape : public Collider {
 public:
  const Vector3& center() const { return m_center; }
  void SetCenter(const Vector3& c) {
    m_center = c;
    RebuildShape();
  }
  float radius() const { return m_radius; }  // metres
  void SetRadius(float r) {
    m_radius = r;
    RebuildShape();
  }
  ShapeDesc Describe() const override;

 private:
  Vector3 m_center;
  float m_radius = 0.5f;
};

class CapsuleShape : public Collider {
 public:
  const Vector3& center() const { return m_center; }
  void SetCenter(const Vector3& c) {
    m_center = c;
    RebuildShape();
  }
  float radius() const { return m_radius; }  // metres
  void SetRadius(float r) {
    m_radius = r;
    RebuildShape();
  }
  float height() const { return m_height; }  // metres, end to end including the caps
  void SetHeight(float h) {
    m_height = h;
    RebuildShape();
  }
  int direction() const { return m_direction; }  // 0 x, 1 y, 2 z
  void SetDirection(int d) {
    m_direction = d;
    RebuildShape();
  }
  ShapeDesc Describe() const override;

 private:
  Vector3 m_center;
  float m_radius = 0.5f;
  float m_height = 2.0f;
  int m_direction = 1;
};

}  // namespace engine
