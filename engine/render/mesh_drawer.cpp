/*
 * Supplies an object's mesh bounds in world space and its material, shared until material() first
 * needs a private copy, and builds ready-made primitive objects carrying both components.
 */
#include "engine/render/mesh_drawer.h"

#include "engine/render/registry.h"
#include "engine/render/renderer.h"
#include "engine/render/world_bounds.h"
#include "engine/runtime/scene_object.h"

namespace engine {

MeshDrawer::MeshDrawer() : MeshDrawer(Material::Create()) {}
MeshDrawer::MeshDrawer(std::shared_ptr<Material> material) : m_material(std::move(material)) {
  if (!m_material) m_material = Material::Create();
  Renderer::EnsureHooks();
}

Material& MeshDrawer::material() {
  // Later calls return the same copy, until SetSharedMaterial clears the flag and the next call
  // clones again.
  if (!m_ownsMaterial) {
    m_material = m_material->Clone();
    m_ownsMaterial = true;
  }
  return *m_material;
}

Bounds MeshDrawer::bounds() const {
  MeshSource* filter = Get<MeshSource>();
  Matrix4 model = transform()->localToWorldMatrix();
  if (!filter || !filter->sharedMesh()) return Bounds{transform()->position(), Vector3::zero()};
  return TransformBounds(filter->sharedMesh()->bounds(), model);
}

SceneObject* CreatePrimitive(PrimitiveType type, const Color& color, const std::string& name, Transform* parent) {
  // Indexed by the enumerator's value, so the order must follow PrimitiveType; a new primitive
  // needs its name here too.
  static const char* kNames[] = {"Cube", "Sphere", "Cylinder", "Cone", "Capsule", "Plane", "Quad"};
  SceneObject* go = SceneObject::Create(name.empty() ? kNames[static_cast<int>(type)] : name, parent);
  go->Add<MeshSource>(Mesh::Primitive(type));
  go->Add<MeshDrawer>(Material::Create(ShaderKind::Lit, color));
  return go;
}

}  // namespace engine
