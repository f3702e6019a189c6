// A loaded scene is sent to the device whole before its first frame: what comes into view later
// (behind the camera at the start, a texture of its own, copies drawn instanced, an unlit
// material) is drawn without uploading or building anything in that frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"

namespace {
using namespace engine;

// A camera at the origin looking north at one cube; south of it, out of view, what the camera
// meets when it turns round.
void BuildTurningScene() {
  SceneObject* camGo = SceneObject::Create("Camera");
  camGo->SetTag("MainCamera");
  camGo->Add<Camera>()->fieldOfView = 60;
  CreatePrimitive(PrimitiveType::Cube, Color::red(), "Ahead")->transform()->SetPosition({0, 0, 6});

  auto checker = std::make_shared<Texture>(8, 8);
  std::vector<Rgba8> px(64);
  for (size_t i = 0; i < px.size(); ++i) px[i] = (i + i / 8) % 2 ? Rgba8{255, 255, 255, 255} : Rgba8{30, 30, 30, 255};
  checker->SetPixels32(px);
  checker->Apply();
  SceneObject* crate = CreatePrimitive(PrimitiveType::Cube, Color::white(), "Textured");
  crate->transform()->SetPosition({-2, 0, -6});
  crate->Get<MeshDrawer>()->material().mainTexture = checker;
  for (float x : {0.0f, 1.5f, 3.0f})
    CreatePrimitive(PrimitiveType::Sphere, Color::yellow(), "Copy")->transform()->SetPosition({x, 0, -8});
  SceneObject* sign = CreatePrimitive(PrimitiveType::Cylinder, Color::blue(), "Unlit");
  sign->transform()->SetPosition({2, 0, -5});
  sign->Get<MeshDrawer>()->material().shader = ShaderKind::Unlit;
}

struct Case {
  const char* name;
  bool loadedAsScene;  // false: built straight into the running scene, with no load to prepare
};

class ScenePreparation : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Renderer::SetQuality(RenderQuality::High);
    ASSERT_TRUE(Renderer::Initialize(RenderBackend::Offscreen, 160, 120)) << "surfaceless EGL did not start";
    Scenes::Register("turning", BuildTurningScene);
  }
  void TearDown() override {
    Renderer::Shutdown();
    Runtime::Reset();
  }
};

TEST_P(ScenePreparation, WhatComesIntoViewLaterIsAlreadyOnTheDevice) {
  if (GetParam().loadedAsScene)
    Scenes::LoadScene("turning");
  else
    BuildTurningScene();
  Runtime::Step(1 / 60.0f);
  Runtime::Step(1 / 60.0f);
  ASSERT_EQ(Renderer::stats().meshDraws, 1) << "only the cube ahead is in view at first";

  Camera::main()->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
  Runtime::Step(1 / 60.0f);
  const RenderStats& turned = Renderer::stats();
  ASSERT_GE(turned.meshDraws, 5) << "the camera now sees what was behind it";
  if (GetParam().loadedAsScene) {
    EXPECT_EQ(turned.uploads, 0);
    EXPECT_EQ(turned.programsBuilt, 0);
  } else {
    // Without a load nothing prepared them: this frame sends the new meshes and the texture.
    EXPECT_GT(turned.uploads, 0);
    EXPECT_GT(turned.programsBuilt, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ScenePreparation,
                         ::testing::Values(Case{"loaded", true}, Case{"built_in_place", false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
