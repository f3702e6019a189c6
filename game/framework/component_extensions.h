/*
 * Static templates that act on the component passed in or on the object it belongs to. The setters
 * return the same pointer, with its own type, so calls can be chained; the pointer must not be
 * null. The destroy helpers hand the delay to the engine, and the log helpers build one line and
 * pass it on at their level.
 */
#pragma once
// Chaining helpers on components: enabling, re-parenting, activating the object, naming it,
// destroying components of a type after a delay, and log lines prefixed with the type name.
#include <fmt/format.h>

#include <string>

#include "engine/core/log.h"
#include "engine/runtime/scene_object.h"
#include "game/framework/entity_extensions.h"
#include "game/framework/type_name.h"

namespace Zestkit::Extensions {

struct ComponentSetExtensions {
  template <class T>
  static T* SetEnabled(T* component, bool value) {
    component->SetEnabled(value);
    return component;
  }
  template <class T>
  static T* SetFlags(T* component, engine::HideFlags flags) {
    // Replaces the whole set of flags; earlier ones are not kept.
    component->hideFlags = flags;
    return component;
  }
  template <class T>
  static T* SetParent(T* component, engine::Transform* parent) {
    component->transform()->SetParent(parent, true);
    return component;
  }
  template <class T>
  static T* SetEntityActive(T* component, bool value) {
    // Switches the object as a whole, whereas SetEnabled touches this component alone.
    EntitySetExtensions::SetActiveState(component->sceneObject(), value);
    return component;
  }
};

struct ObjectSetExtensions {
  template <class T>
  static T* SetName(T* component, const std::string& value) {
    component->sceneObject()->SetName(value);
    return component;
  }
};

struct ComponentDestroyExtensions {
  // T cannot be deduced and must be named by the caller; component serves only to reach the
  // object. Destroys at most one match and does nothing without one.
  template <class T>
  static void DestroyComponent(engine::Component* component, float time) {
    if (T* found = component->sceneObject()->Get<T>()) engine::Object::Destroy(found, time);
  }
  // The object and its active descendants.
  template <class T>
  static void DestroyComponentsInChildren(engine::Component* component, float time) {
    for (T* found : component->sceneObject()->FindAllInChildren<T>(false)) engine::Object::Destroy(found, time);
  }
};

// "<TypeName>::<message>" at the named level; the format follows fmt's "{}" syntax.
struct ComponentLogExtensions {
  template <class T, class... A>
  static void LogMessage(const T& component, fmt::format_string<A...> format, A&&... args) {
    // The message is formatted before the type name is put in front, so the prefix is never read
    // as a format string.
    engine::Log::Info(Line(component, fmt::format(format, std::forward<A>(args)...)));
  }
  template <class T, class... A>
  static void LogWarning(const T& component, fmt::format_string<A...> format, A&&... args) {
    engine::Log::Warning(Line(component, fmt::format(format, std::forward<A>(args)...)));
  }
  template <class T, class... A>
  static void LogError(const T& component, fmt::format_string<A...> format, A&&... args) {
    engine::Log::Error(Line(component, fmt::format(format, std::forward<A>(args)...)));
  }

 private:
  template <class T>
  static std::string Line(const T& component, const std::string& message) {
    return TypeNameOf(component) + "::" + message;
  }
};

}  // namespace Zestkit::Extensions
