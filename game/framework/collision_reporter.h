#pragma once
// CollisionReporter: forwards the physics contacts of its object to subscribers elsewhere, so a
// listener need not be a component on the colliding object.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "game/framework/event.h"

namespace Zestkit {

class CollisionReporter : public engine::Script {
 public:
  // The contact record lives only for the callback; handlers must not keep the pointer.
  using Args = Data::ValueArgs<const engine::Collision*>;
  using Handler = std::function<void(engine::Object* sender, const Args& args)>;

  engine::Channel<engine::Object*, const Args&> CollisionEnter;
  engine::Channel<engine::Object*, const Args&> CollisionExit;

  CollisionReporter& CallOnEnter(Handler handler) {
    CollisionEnter.Add(std::move(handler));
    return *this;
  }
  CollisionReporter& CallOnExit(Handler handler) {
    CollisionExit.Add(std::move(handler));
    return *this;
  }

  void OnContactBegin(const engine::Collision& collision) override { CollisionEnter.Raise(this, Args(&collision)); }
  void OnContactEnd(const engine::Collision& collision) override { CollisionExit.Raise(this, Args(&collision)); }
};

}  // namespace Zestkit
