#pragma once
// The demo scene: rolling terrain, low-poly props, a car driving a loop, two particle systems,
// a follow camera and a small screen-space overlay. Used by `crestrun --demo-scene`.

namespace crestrun_app {

// Registers the "DemoScene" recipe with the scene manager.
void RegisterDemoScene();

}  // namespace crestrun_app
