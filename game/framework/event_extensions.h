#pragma once
// Raising helpers: a handler or an event raised on behalf of an object or a component.
#include "game/framework/event.h"

namespace Zestkit::Extensions {

struct ObjectEventExtensions {
  // An unset handler is not an error: nobody listens.
  static void Raise(engine::Object* sender, const Data::EventHandler& handler) {
    if (handler) handler(sender, Data::EventArgs::Empty);
  }
  template <class T>
  static void Raise(engine::Object* sender, const Data::EventHandlerOf<T>& handler, const T& args) {
    if (handler) handler(sender, args);
  }
};

struct ComponentEventExtensions {
  static void Raise(engine::Object* component, Data::Event& event) { event.Send(component); }
  template <class T>
  static void Raise(engine::Object* component, Data::EventOf<T>& event, const T& args) {
    event.Send(component, args);
  }
};

}  // namespace Zestkit::Extensions
