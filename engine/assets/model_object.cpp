/*
 * Turns model nodes into scene objects. SpawnModelNode walks the flat node list once, and SpawnOne
 * builds each object under the transform of its already spawned parent. SpawnModel is the same
 * walk started at node 0.
 */
#include "engine/assets/model_object.h"

#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"

namespace engine {

namespace {
SceneObject* SpawnOne(const ModelNode& node, Transform* parent, const Color& tint) {
  SceneObject* go = SceneObject::Create(node.name, parent);
  Transform* t = go->transform();
  t->SetLocalPositionAndRotation(node.position, node.rotation);
  t->SetLocalScale(node.scale);
  if (node.mesh) {
    go->Add<MeshSource>(node.mesh);
    auto material = Material::Create(ShaderKind::Lit, tint);
    material->mainTexture = node.texture;
    go->Add<MeshDrawer>(material);
  }
  return go;
}
}  // namespace

SceneObject* SpawnModelNode(const Model& model, int index, Transform* parent, const Color& tint, bool withChildren) {
  // An empty model fails this check even for index 0, so SpawnModel returns nullptr for it.
  if (index < 0 || index >= static_cast<int>(model.nodes.size())) return nullptr;
  // Indexed like model.nodes; a non-null entry marks a node inside the subtree. With index 2, a
  // node 3 whose parent is 2 is spawned, while a node 4 whose parent is 0 finds made[0] null and
  // is skipped.
  std::vector<SceneObject*> made(model.nodes.size(), nullptr);
  made[static_cast<size_t>(index)] = SpawnOne(model.nodes[static_cast<size_t>(index)], parent, tint);
  if (withChildren) {
    // Parents precede their children in the list, so one pass reaches the whole subtree.
    for (size_t i = static_cast<size_t>(index) + 1; i < model.nodes.size(); ++i) {
      const int p = model.nodes[i].parent;
      if (p >= 0 && made[static_cast<size_t>(p)])
        made[i] = SpawnOne(model.nodes[i], made[static_cast<size_t>(p)]->transform(), tint);
    }
  }
  return made[static_cast<size_t>(index)];
}

SceneObject* SpawnModel(const Model& model, Transform* parent, const Color& tint) {
  return SpawnModelNode(model, 0, parent, tint, true);
}

}  // namespace engine
