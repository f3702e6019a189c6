#pragma once
// Shared set-up for the placer suites: a clean runtime, a seeded random source, and templates
// that build named props (optionally with a renderer, a body and a joint).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/time.h"

namespace placers_test {

inline engine::Template Prop(const std::string& name, engine::Vector3 scale = {1, 1, 1},
                             std::function<void(engine::SceneObject*)> dress = {}) {
  engine::Template t;
  t.name = name;
  t.localScale = scale;
  t.build = [name, dress] {
    auto* go = engine::SceneObject::Create(name);
    if (dress) dress(go);
    return go;
  };
  return t;
}

inline std::vector<engine::Transform*> Children(engine::Component* c) { return c->transform()->children(); }

inline std::vector<std::string> ChildNames(engine::Component* c) {
  std::vector<std::string> out;
  for (engine::Transform* t : c->transform()->children()) out.push_back(t->sceneObject()->name());
  return out;
}

class PlacersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Random::InitState(7);
  }
  void TearDown() override { engine::Runtime::Reset(); }

  // A placer added to an inactive object, so its creation hook runs only once the test has set
  // its fields and calls Activate.
  template <class P>
  P* MakePlacer(const std::string& name = "Placer") {
    auto* go = engine::SceneObject::Create(name);
    go->SetShown(false);
    return go->Add<P>();
  }
  static void Activate(engine::Component* c) { c->sceneObject()->SetShown(true); }
};

}  // namespace placers_test
