// Copies of one mesh are drawn together as instances: each copy must still land where its
// transform puts it, in its own material colour, and the lit and unlit looks must not mix.
// Closed primitives skip their back faces: only if every triangle faces outwards, and a
// mirrored copy must still show its outside.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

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
  SceneObject* camGo = SceneObject::Create("Camera");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 0, -12});
  Camera* cam = camGo->Add<Camera>();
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
    SceneObject* go = CreatePrimitive(p.type, p.color);
    go->transform()->SetPosition(p.position);
    go->transform()->SetLocalScale(Vector3::one() * 1.5f);
    go->Get<MeshDrawer>()->SetSharedMaterial(Material::Create(p.shader, p.color));
  }
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Renderer::stats().meshDraws, static_cast<int>(props.size()));
  auto shot = Renderer::CaptureScreen();
  ASSERT_TRUE(shot);
  for (const Prop& p : props) {
    Vector3 s = cam->WorldToScreenPoint(p.position);
    Rgba8 px = shot->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
    Rgba8 want = p.color.ToRgba8();
    std::string where = "prop at " + std::to_string(p.position.x) + "," + std::to_string(p.position.y) + " reads " +
                        std::to_string(px.r) + "," + std::to_string(px.g) + "," + std::to_string(px.b);
    if (p.shader == ShaderKind::Unlit) {
      EXPECT_LE(std::abs(px.r - want.r) + std::abs(px.g - want.g) + std::abs(px.b - want.b), 6) << where;
    } else {
      // Lit: the same hue, darker or lighter, never another prop's colour or the background.
      for (int ch = 0; ch < 3; ++ch) {
        int got = ch == 0 ? px.r : ch == 1 ? px.g : px.b;
        int w = ch == 0 ? want.r : ch == 1 ? want.g : want.b;
        if (w < 30)
          EXPECT_LT(got, 60) << where;
        else
          EXPECT_GT(got, 40) << where;
      }
    }
  }
  // Between the props the background shows: nothing is drawn twice in the wrong place.
  Vector3 gap = cam->WorldToScreenPoint({-6, 1.5f, 0});
  Rgba8 bg = shot->GetPixel32(static_cast<int>(gap.x), static_cast<int>(gap.y));
  EXPECT_LT(bg.r + bg.g + bg.b, 10);
}

TEST(PrimitiveWinding, ClosedPrimitivesFaceOutwardsEverywhere) {
  const PrimitiveType closed[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                  PrimitiveType::Cone, PrimitiveType::Capsule};
  for (PrimitiveType type : closed) {
    auto m = Mesh::Primitive(type);
    SCOPED_TRACE("primitive " + std::to_string(static_cast<int>(type)));
    EXPECT_TRUE(m->cullBackFaces);
    for (size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
      Vector3 a = m->vertices[m->triangles[t]], b = m->vertices[m->triangles[t + 1]],
              c = m->vertices[m->triangles[t + 2]];
      Vector3 n = Vector3::Cross(b - a, c - a);
      if (n.sqrMagnitude() < 1e-12f) continue;
      Vector3 centroid = (a + b + c) / 3.0f;
      // Convex shapes centred on the origin: outwards is away from the axis or the origin.
      EXPECT_GT(Vector3::Dot(n, centroid), 0.0f) << "triangle " << t / 3 << " faces inwards";
    }
  }
  EXPECT_FALSE(Mesh::Primitive(PrimitiveType::Plane)->cullBackFaces);
  EXPECT_FALSE(Mesh::Primitive(PrimitiveType::Quad)->cullBackFaces);
}

TEST_F(Batching, CulledPrimitivesShowTheirOutsideAndHideWhatIsInside) {
  SceneObject* camGo = SceneObject::Create("Camera");
  camGo->SetTag("MainCamera");
  camGo->transform()->SetPosition({0, 0, -10});
  Camera* cam = camGo->Add<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  struct Case {
    PrimitiveType type;
    float x;
    Vector3 scale;  // negative components mirror the copy
  };
  const Case cases[] = {
      {PrimitiveType::Cube, -4.5f, {2, 2, 2}},      {PrimitiveType::Sphere, -1.5f, {2, 2, 2}},
      {PrimitiveType::Cylinder, 1.5f, {2, -1, 2}},  {PrimitiveType::Cube, 4.5f, {-2, 2, 2}},
      {PrimitiveType::Capsule, -4.5f, {-2, 1, -2}}, {PrimitiveType::Cone, 1.5f, {2, 2, -2}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Vector3 pos{c.x, i < 4 ? 2.0f : -2.5f, 0};
    SceneObject* shell = CreatePrimitive(c.type, Color::blue());
    shell->transform()->SetPosition(pos);
    shell->transform()->SetLocalScale(c.scale);
    shell->Get<MeshDrawer>()->SetSharedMaterial(Material::Create(ShaderKind::Unlit, Color::blue()));
    // A red core inside: seen only if the shell's front were skipped instead of its back.
    SceneObject* core = CreatePrimitive(PrimitiveType::Sphere, Color::red());
    core->transform()->SetPosition(pos);
    core->transform()->SetLocalScale(Vector3::one() * 0.5f);
    core->Get<MeshDrawer>()->SetSharedMaterial(Material::Create(ShaderKind::Unlit, Color::red()));
  }
  Runtime::Step(1 / 60.0f);
  auto shot = Renderer::CaptureScreen();
  ASSERT_TRUE(shot);
  for (size_t i = 0; i < std::size(cases); ++i) {
    Vector3 s = cam->WorldToScreenPoint({cases[i].x, i < 4 ? 2.0f : -2.5f, 0});
    Rgba8 px = shot->GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(px.b, 200) << "case " << i << " reads " << int(px.r) << "," << int(px.g) << "," << int(px.b);
    EXPECT_LT(px.r, 20) << "case " << i;
  }
}

}  // namespace
