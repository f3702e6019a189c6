#pragma once
// TestNetworkCheck: shows a connectivity check's state in a label, for a try-out scene. Wire
// ShowChecking, ShowConnected and ShowDisconnected to the check's events.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "engine/ui/text.h"

namespace Zestkit::Test {

class TestNetworkCheck : public engine::Script {
 public:
  engine::Ref<engine::Text> Output;

  void ShowChecking() { Show("Checking..."); }
  void ShowConnected() { Show("Connected"); }
  void ShowDisconnected() { Show("Disconnected"); }

 private:
  void Show(const char* value) {
    if (Output) Output->SetText(value);
  }
};

}  // namespace Zestkit::Test
