#pragma once
// Scene objects from a model: one object per node, named as in the file, posed as authored, each
// node with a mesh drawn by a lit material of the given tint (the mesh's own colours multiply
// with it). Meshes are shared between every object made from the same model.
#include "engine/assets/model.h"
#include "engine/core/color.h"

namespace engine {

class SceneObject;
class Transform;

// The node `index` and, when `withChildren`, everything under it, placed under `parent`.
// Returns the object of node `index` (nullptr for an index out of range).
SceneObject* SpawnModelNode(const Model& model, int index, Transform* parent, const Color& tint = Color::white(),
                            bool withChildren = true);
// The whole model: its first root node and what hangs under it.
SceneObject* SpawnModel(const Model& model, Transform* parent, const Color& tint = Color::white());

}  // namespace engine
