#pragma once
// TouchArea: turns UI pointer presses on its object into framework events, for screens that only
// need to know "touched" and "released" rather than a whole button.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "engine/ui/pointer_router.h"
#include "game/framework/event.h"

namespace Zestkit::Components {

class TouchArea : public engine::Script, public engine::PointerHandler {
 public:
  using Args = Data::ValueArgs<engine::PointerEvent>;

  engine::Channel<engine::Object*, const Args&> Touched;
  engine::Channel<engine::Object*, const Args&> Released;

  bool IsTouching() const { return m_isTouching; }

  // The state changes before the handlers run, so they read it as already pressed or released.
  unsigned pointerHooks() const override { return engine::kPointerDown | engine::kPointerUp; }
  void OnPointerDown(engine::PointerEvent& e) override {
    m_isTouching = true;
    Touched.Raise(this, Args(e));
  }
  void OnPointerUp(engine::PointerEvent& e) override {
    m_isTouching = false;
    Released.Raise(this, Args(e));
  }

 private:
  bool m_isTouching = false;
};

}  // namespace Zestkit::Components
