/*
 * Drives a touch area with hand-made pointer events, and a network status display with direct
 * calls. For the touch area, the order inside a call matters: its state changes first and its
 * handlers run afterwards, so they can query the area itself. The display writes to whichever
 * label is assigned to Output.
 */
#include <vector>

#include "engine/runtime/scene_object.h"
#include "engine/ui/text.h"
#include "framework_fixture.h"
#include "game/framework/test_network_check.h"
#include "game/framework/touch_area.h"

using Zestkit::Components::TouchArea;

class TouchAreaTest : public FrameworkTest {};

TEST_F(TouchAreaTest, HandlersSeeTheNewStateAndThePointerData) {
  auto* go = engine::SceneObject::Create("area");
  auto* area = go->Add<TouchArea>();
  std::vector<bool> seenTouching;
  std::vector<float> seenX;
  engine::Object* sender = nullptr;
  area->Touched.Add([&](engine::Object* s, const TouchArea::Args& a) {
    sender = s;
    // Reading the flag inside the handler, not after the call, is what proves it was updated
    // before the event was raised.
    seenTouching.push_back(area->IsTouching());
    seenX.push_back(a.Value.position.x);
  });
  area->Released.Add([&](engine::Object*, const TouchArea::Args& a) {
    seenTouching.push_back(area->IsTouching());
    seenX.push_back(a.Value.position.x);
  });
  engine::PointerEvent down;
  down.position = {12, 34};
  area->OnPointerDown(down);
  EXPECT_TRUE(area->IsTouching());
  engine::PointerEvent up;
  up.position = {56, 78};
  area->OnPointerUp(up);
  EXPECT_FALSE(area->IsTouching());
  // Handlers get the touch area component as the sender, not the scene object that holds it.
  EXPECT_EQ(sender, area);
  // One entry per event: true from the press, false from the release. The x values 12 and 56 show
  // that each handler got its own event's data.
  EXPECT_EQ(seenTouching, (std::vector<bool>{true, false}));
  EXPECT_EQ(seenX, (std::vector<float>{12, 56}));
}

TEST_F(TouchAreaTest, NetworkDisplayWritesEachStateIntoItsLabel) {
  auto* label = engine::SceneObject::CreateUI("label")->Add<engine::Text>();
  auto* display = engine::SceneObject::Create("display")->Add<Zestkit::Test::TestNetworkCheck>();
  display->ShowChecking();  // no label yet: nothing to write, no crash
  display->Output = label;
  struct Case {
    void (Zestkit::Test::TestNetworkCheck::*show)();
    const char* text;
  };
  // The cases run on one display and label, so each call must replace the text left by the one
  // before.
  const Case cases[] = {{&Zestkit::Test::TestNetworkCheck::ShowChecking, "Checking..."},
                        {&Zestkit::Test::TestNetworkCheck::ShowConnected, "Connected"},
                        {&Zestkit::Test::TestNetworkCheck::ShowDisconnected, "Disconnected"}};
  for (const Case& c : cases) {
    (display->*c.show)();
    EXPECT_EQ(label->text, c.text);
  }
}
