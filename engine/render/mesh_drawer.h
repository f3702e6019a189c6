#pragma once
// MeshSource holds the mesh of an object; MeshDrawer draws it with its material.
#include <memory>

#include "engine/core/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/runtime/component.h"

namespace engine {

class SceneObject;

class MeshSource : public Component {
 public:
  MeshSource() = default;
  explicit MeshSource(std::shared_ptr<const Mesh> mesh) : m_mesh(std::move(mesh)) {}
  const std::shared_ptr<const Mesh>& sharedMesh() const { return m_mesh; }
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh) { m_mesh = std::move(mesh); }

 private:
  std::shared_ptr<const Mesh> m_mesh;
};

class MeshDrawer : public Script {
 public:
  MeshDrawer();
  explicit MeshDrawer(std::shared_ptr<Material> material);
  bool executeAlways() const override { return true; }

  // The material as shared with other renderers.
  const std::shared_ptr<Material>& sharedMaterial() const { return m_material; }
  void SetSharedMaterial(std::shared_ptr<Material> m) {
    m_material = std::move(m);
    m_ownsMaterial = false;
  }
  // This renderer's own material: the first call copies the shared one, so changes stay local.
  Material& material();

  // World-space bounds of the mesh (empty at the object's position without a mesh).
  Bounds bounds() const;
  bool castShadows = true;  // into the sun's shadow map (opaque, lit materials only)

 private:
  std::shared_ptr<Material> m_material;
  bool m_ownsMaterial = false;
};

// Creates an object with a primitive mesh and a lit material of the given colour.
SceneObject* CreatePrimitive(PrimitiveType type, const Color& color = Color::white(), const std::string& name = "",
                             class Transform* parent = nullptr);

}  // namespace engine
