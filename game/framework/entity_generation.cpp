/*
 * Builds scene objects in two ways: empty ones with a neutral local transform, and copies spawned
 * from a template. The shorter GenerateEntity overloads fill in the default name or a null parent
 * and end in the one that takes both, and GenerateTransform returns the transform of the same
 * result. Both template paths return nullptr after logging an error when the template is not
 * valid, so callers must test the result.
 */
#include "game/framework/entity_generation.h"

#include "engine/core/log.h"

namespace Zestkit::Utilities {

namespace {
const char* const kDefaultName = "Entity";
}

engine::SceneObject* GenerateEntity::Perform() { return Perform(kDefaultName, nullptr); }
engine::SceneObject* GenerateEntity::Perform(engine::Transform* parent) { return Perform(kDefaultName, parent); }
engine::SceneObject* GenerateEntity::Perform(const std::string& name) { return Perform(name, nullptr); }
engine::SceneObject* GenerateEntity::Perform(const std::string& name, engine::Transform* parent) {
  engine::SceneObject* go = engine::SceneObject::Create(name, parent);
  engine::Transform* t = go->transform();
  // These are local values, so under a parent the object takes on the parent's position, rotation
  // and scale.
  t->SetLocalPositionAndRotation(engine::Vector3::zero(), engine::Quaternion::identity());
  t->SetLocalScale(engine::Vector3::one());
  return go;
}

engine::Transform* GenerateTransform::Perform() { return GenerateEntity::Perform()->transform(); }
engine::Transform* GenerateTransform::Perform(engine::Transform* parent) {
  return GenerateEntity::Perform(parent)->transform();
}
engine::Transform* GenerateTransform::Perform(const std::string& name) {
  return GenerateEntity::Perform(name)->transform();
}
engine::Transform* GenerateTransform::Perform(const std::string& name, engine::Transform* parent) {
  return GenerateEntity::Perform(name, parent)->transform();
}

void InstantiateData::LogInstantiating(const std::string& name) { engine::Log::Info("Instantiating::" + name); }

engine::SceneObject* InstantiateData::Perform(const engine::Template& original) {
  // Logged before the validity test, so a failed attempt shows both the attempt and the error.
  LogInstantiating(original.name);
  if (!original.valid()) {
    engine::Log::Error("Instantiating::" + original.name + "::template has no factory");
    return nullptr;
  }
  engine::SceneObject* copy = engine::Spawn(original);
  if (copy) copy->SetName(original.name);
  return copy;
}

namespace GameUtilities {

engine::SceneObject* InstantiateEntity::Perform(const engine::Template& original) {
  // OutputLog silences only this line; the error below is logged either way.
  if (OutputLog) engine::Log::Info("Instantiating::" + original.name);
  if (!original.valid()) {
    engine::Log::Error("Instantiating::" + original.name + "::template has no factory");
    return nullptr;
  }
  engine::SceneObject* copy = engine::Spawn(original);
  // Spawn's result is tested before renaming, and a null one is passed on to the caller.
  if (copy) copy->SetName(original.name);
  return copy;
}

}  // namespace GameUtilities
}  // namespace Zestkit::Utilities
