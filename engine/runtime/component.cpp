#include "engine/runtime/component.h"

#include "engine/runtime/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"

namespace engine {

Transform* Component::transform() const { return m_gameObject->transform(); }
const std::string& Component::name() const { return m_gameObject->name(); }
const std::string& Component::tag() const { return m_gameObject->tag(); }
bool Component::CompareTag(const std::string& t) const { return m_gameObject->CompareTag(t); }
bool Component::HooksAllowed() const { return Application::isPlaying || executeAlways(); }
bool Component::isActiveAndEnabled() const { return m_gameObject && m_gameObject->activeInHierarchy(); }

void Script::SetEnabled(bool value) { Runtime::SetScriptEnabled(this, value); }
bool Script::isActiveAndEnabled() const { return m_enabled && m_gameObject && m_gameObject->activeInHierarchy(); }

}  // namespace engine
