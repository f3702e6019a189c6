/*
 * Answers a component's questions through the scene object it is attached to and decides when its
 * hooks may run. Script adds its own enabled flag, changed through Runtime so that the matching
 * hooks run.
 */
#include "engine/runtime/component.h"

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {

// Needs an attached component, unlike isRunning(), which reads false without one.
Transform* Component::transform() const { return m_sceneObject->transform(); }
const std::string& Component::name() const { return m_sceneObject->name(); }
const std::string& Component::tag() const { return m_sceneObject->tag(); }
bool Component::HasTag(const std::string& t) const { return m_sceneObject->HasTag(t); }
bool Component::HooksAllowed() const { return App::isPlaying || executeAlways(); }
bool Component::isRunning() const { return m_sceneObject && m_sceneObject->shownInTree(); }

void Script::SetEnabled(bool value) { Runtime::SetScriptEnabled(this, value); }
bool Script::isRunning() const { return m_enabled && m_sceneObject && m_sceneObject->shownInTree(); }

}  // namespace engine
