/*
 * Gives each object an id and a shared handle that is nulled on destruction, and passes destroy
 * and persistence requests on to Runtime.
 */
#include "engine/runtime/object.h"

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace engine {

namespace {
uint64_t g_nextInstanceId = 0;
}

Object::Object() : m_handle(std::make_shared<ObjectHandle>()), m_instanceId(++g_nextInstanceId) {
  m_handle->target = this;
}

Object::~Object() { m_handle->target = nullptr; }

void Object::Destroy(Object* obj, float delay) { Runtime::DestroyLater(obj, delay); }
void Object::DestroyNow(Object* obj) { Runtime::DestroyNow(obj); }

void Object::KeepAcrossLoads(Object* obj) {
  // A component stands for its scene object; null matches neither cast and does nothing.
  if (auto* go = dynamic_cast<SceneObject*>(obj))
    Runtime::MakePersistent(go);
  else if (auto* c = dynamic_cast<Component*>(obj))
    Runtime::MakePersistent(c->sceneObject());
}

}  // namespace engine
