// Copies of one mesh are drawn together as instances: each copy must still land where its
// transform puts it, in its own material colour, and the lit and unlit looks must not mix.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/runtime.h"

namespace {
using namespace engine;

class Batching : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Random::InitState(11);
    ASSERT_TRUE(Renderer::Initialize(RenderBackend::Offscreen, 320, 180)) << "surfaceless EGL did not start";
    RenderSettings::current().fog = false;
  }
  void TearDown() override {
    Renderer::Shutdown();
    Runtime::Reset();
  }
};

TEST_F(Batching, EachCopyKeepsItsPlaceColourAndShading) {
  GameObject* camGo = GameObject::Create("Camera");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 0, -12});
  Camera* cam = camGo->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  struct Prop {
    PrimitiveType type;
    Vector3 position;
    Color color;
    ShaderKind shader;
  };
  // Two rows of cubes (one lit, one unlit) and a row of spheres, every colour different, so a
  // copy drawn with another's matrix or colour shows at once.
  std::vector<Prop> props;
  const Color palette[] = {Color::red(), Color::green(), Color::blue(), Color::yellow(), {0, 1, 1, 1}, {1, 0, 1, 1}};
  for (int i = 0; i < 6; ++i) {
    float x = -7.5f + 3.0f * static_cast<float>(i);
    props.push_back({PrimitiveType::Cube, {x, 3, 0}, palette[i], ShaderKind::Unlit});
    props.push_back({PrimitiveType::Cube, {x, 0, 0}, palette[(i + 2) % 6], ShaderKind::Lit});
    props.push_back({PrimitiveType::Sphere, {x, -3, 0}, palette[(i + 4) % 6], ShaderKind::Unlit});
  }
  for (const Prop& p : props) {
    GameObject* go = CreatePrimitive(p.type, p.color);
    go->transform()->SetPosition(p.position);
    go->transform()->SetLocalScale(Vector3::one() * 1.5f);
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(p.shader, p.color));
  }
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Renderer::stats().meshDraws, static_cast<int>(props.size()));
  auto shot = Renderer::CaptureScreen();
  ASSERT_TRUE(shot);
  for (const Prop& p : props) {
    Vector3 s = cam->WorldToScreenPoint(p.position);
    Color32 px = shot->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
    Color32 want = p.color.ToColor32();
    std::string where = "prop at " + std::to_string(p.position.x) + "," + std::to_string(p.position.y) + " reads " +
                        std::to_string(px.r) + "," + std::to_string(px.g) + "," + std::to_string(px.b);
    if (p.shader == ShaderKind::Unlit) {
      EXPECT_LE(std::abs(px.r - want.r) + std::abs(px.g - want.g) + std::abs(px.b - want.b), 6) << where;
    } else {
      // Lit: the same hue, darker or lighter, never another prop's colour or the background.
      for (int ch = 0; ch < 3; ++ch) {
        int got = ch == 0 ? px.r : ch == 1 ? px.g : px.b;
        int w = ch == 0 ? want.r : ch == 1 ? want.g : want.b;
        if (w < 30) EXPECT_LT(got, 60) << where;
        else EXPECT_GT(got, 40) << where;
      }
    }
  }
  // Between the props the background shows: nothing is drawn twice in the wrong place.
  Vector3 gap = cam->WorldToScreenPoint({-6, 1.5f, 0});
  Color32 bg = shot->GetPixel32(static_cast<int>(gap.x), static_cast<int>(gap.y));
  EXPECT_LT(bg.r + bg.g + bg.b, 10);
}

}  // namespace
