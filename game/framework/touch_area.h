#pragma once
// TouchArea: turns UI pointer presses on its object into framework events, for screens that only
// need to know "touched" and "released" rather than a whole button.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "engine/ui/event_system.h"
#include "game/framework/event.h"

namespace Zestkit::Components {

class TouchArea : public engine::Script, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  using Args = Data::ValueArgs<engine::PointerEventData>;

  engine::Channel<engine::Object*, const Args&> Touched;
  engine::Channel<engine::Object*, const Args&> Released;

  bool IsTouching() const { return m_isTouching; }

  // The state changes before the handlers run, so they read it as already pressed or released.
  void OnPointerDown(engine::PointerEventData& e) override {
    m_isTouching = true;
    Touched.Raise(this, Args(e));
  }
  void OnPointerUp(engine::PointerEventData& e) override {
    m_isTouching = false;
    Released.Raise(this, Args(e));
  }

 private:
  bool m_isTouching = false;
};

}  // namespace Zestkit::Components
