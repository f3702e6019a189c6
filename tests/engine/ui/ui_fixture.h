#pragma once
// Shared set-up for the UI tests: a clean runtime, a known screen, and builders for canvases and
// rectangles placed by their bottom-left corner in canvas units.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"

namespace uitest {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Input::SetBackend(nullptr);
    engine::Random::InitState(7);
    engine::Screen::SetResolution(1000, 800);
  }
  void TearDown() override {
    engine::Input::SetBackend(nullptr);
    engine::Runtime::Reset();
  }

  engine::Canvas* MakeCanvas(const std::string& name = "canvas", int sortingOrder = 0) {
    engine::SceneObject* go = engine::SceneObject::CreateUI(name, nullptr);
    auto* c = go->Add<engine::Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }

 public:
  // A rect anchored at its parent's bottom-left, pivot bottom-left, at (x, y) with size (w, h).
  static engine::SceneObject* MakeRect(const std::string& name, engine::Transform* parent, float x, float y, float w,
                                       float h) {
    engine::SceneObject* go = engine::SceneObject::CreateUI(name, parent);
    engine::RectTransform* rt = go->rectTransform();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return go;
  }

  static engine::Image* MakeImage(const std::string& name, engine::Transform* parent, float x, float y, float w,
                                  float h) {
    return MakeRect(name, parent, x, y, w, h)->Add<engine::Image>();
  }
};

}  // namespace uitest
