/*
 * Builds a small world from code alone: generated hills, props scattered with engine::Random, an
 * arch, a car and a camera that follows it. RegisterDemoScene only stores the recipe; BuildDemo
 * does the work when that recipe is run, and from then on the two scripts carry the motion frame
 * by frame. One TerrainData feeds the renderer, the placing of props and LoopDriver, so all of
 * them agree on where the surface lies. Its heights must therefore be filled in before anything is
 * placed on it.
 */
#include "app/demo_scene.h"

#include <cmath>
#include <memory>

#include "engine/camera/camera_blender.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/random.h"
#include "engine/input/screen.h"
#include "engine/physics/terrain_data.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/trail.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace crestrun_app {
namespace {
using namespace engine;

constexpr int kResolution = 129;
constexpr float kSize = 240.0f;   // metres across
constexpr float kHeight = 18.0f;  // metres for a height of 1
constexpr float kLoopRadius = 34.0f;

// Takes terrain-local metres and returns a fraction of kHeight. The waves swing by at most 0.18,
// 0.10 and 0.07 about 0.35, so the hills stay within 0 and 0.70 (12.6 m); larger swings would let
// them dip below 0.
float HillHeight(float x, float z) {
  float h = 0.35f + 0.18f * std::sin(x * 0.031f) * std::cos(z * 0.027f) + 0.10f * std::sin(x * 0.083f + 1.3f) +
            0.07f * std::cos(z * 0.071f + 0.4f);
  // A flat ring for the road the car drives.
  float r = std::sqrt((x - kSize / 2) * (x - kSize / 2) + (z - kSize / 2) * (z - kSize / 2));
  // A bell curve over the distance from the ring: 1 on it, about 0.37 at 9 m to either side and
  // about 0.01 at 19 m. The blend below thus gives 0.3 (5.4 m) on the road and fades into the
  // hills without a step.
  float flat = std::exp(-std::pow((r - kLoopRadius) / 9.0f, 2.0f));
  return h * (1 - flat) + 0.3f * flat;
}

std::shared_ptr<Material> Lit(Color c) { return Material::Create(ShaderKind::Lit, c); }

// Position, scale and angles are local to the parent; with a null parent, as for rocks and coins,
// they are world values. The material is shared, so a later change to it shows on every part that
// uses it.
SceneObject* Part(PrimitiveType t, const std::shared_ptr<Material>& m, Transform* parent, Vector3 pos, Vector3 scale,
                  Vector3 euler = {}) {
  SceneObject* go = CreatePrimitive(t, Color::white(), "", parent);
  go->Get<MeshDrawer>()->SetSharedMaterial(m);
  go->transform()->SetLocalPosition(pos);
  go->transform()->SetLocalScale(scale);
  go->transform()->SetLocalEulerAngles(euler);
  return go;
}

// Drives its object round the loop.
class LoopDriver : public Script {
 public:
  // On the 34 m ring this is 0.35 * 34 = 11.9 m/s, a lap in about 18 seconds.
  float speed = 0.35f;  // radians per second
  Vector3 centre;
  float radius = kLoopRadius;
  // Read without a null check in OnFrame, so it must be set before the first frame, together with
  // groundOrigin.
  std::shared_ptr<TerrainData> ground;
  Vector3 groundOrigin;
  void OnFrame() override {
    m_angle += speed * Time::deltaTime;
    Vector3 p = centre + Vector3{std::cos(m_angle) * radius, 0, std::sin(m_angle) * radius};
    p.y = groundOrigin.y + ground->SampleHeightLocal(p.x - groundOrigin.x, p.z - groundOrigin.z) + 0.45f;
    // The derivative of the position by the angle: a level unit vector along the direction of
    // travel, so the car turns with the ring but does not pitch with the slope.
    Vector3 heading{-std::sin(m_angle), 0, std::cos(m_angle)};
    transform()->SetPositionAndRotation(p, Quaternion::LookRotation(heading));
  }
  float m_angle = 0.6f;
};

// A small overlay through the renderer's 2D layer: a progress bar in the safe area.
class OverlayBar : public Script {
 public:
  void OnLateFrame() override {
    Rect safe = Screen::safeArea();
    float w = safe.width * 0.5f, h = safe.height * 0.025f;
    float x = safe.x + (safe.width - w) / 2, y = safe.yMax() - h * 2.5f;
    // The dark backing is drawn first, 3 units wider on each side, and shows as a frame round the
    // fill.
    Renderer::DrawQuad2D({x - 3, y - 3, w + 6, h + 6}, Color(0, 0, 0, 0.35f));
    // Fills in 10 seconds and starts again: at 25 seconds the product is 2.5 and the bar stands at
    // half.
    float fill = std::fmod(Time::time * 0.1f, 1.0f);
    Renderer::DrawQuad2D({x, y, w * fill, h}, Color(1.0f, 0.78f, 0.2f, 1));
  }
};

void BuildDemo() {
  RenderSettings& rs = RenderSettings::current();
  rs.fogStartDistance = 70;
  rs.fogEndDistance = 260;

  SceneObject* sun = SceneObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -35, 0});
  sun->Add<Light>();

  auto data = std::make_shared<TerrainData>();
  data->SetHeightmapResolution(kResolution);
  data->SetSize({kSize, kHeight, kSize});
  FloatGrid grid(kResolution, kResolution);
  // 129 samples have 128 gaps: 240 / 128 = 1.875 m, so the last row and column land exactly on the
  // far edges.
  float step = kSize / static_cast<float>(kResolution - 1);
  // Rows run along z and columns along x, hence the swapped order in the call to HillHeight.
  for (int r = 0; r < kResolution; ++r)
    for (int c = 0; c < kResolution; ++c)
      grid(r, c) = HillHeight(static_cast<float>(c) * step, static_cast<float>(r) * step);
  data->SetHeights(0, 0, grid);
  // Puts the middle of the terrain, and with it the ring's centre, at world x = z = 0. The road
  // surface then lies at about -6 + 5.4 = -0.6.
  Vector3 origin{-kSize / 2, -6, -kSize / 2};
  SceneObject* terrain = SceneObject::Create("Terrain");
  terrain->transform()->SetPosition(origin);
  terrain->Add<TerrainRenderer>()->SetTerrainData(data);
  auto groundAt = [&](float x, float z) { return origin.y + data->SampleHeightLocal(x - origin.x, z - origin.z); };

  auto trunk = Lit(Color::FromBytes(120, 84, 56));
  auto leaves = Lit(Color::FromBytes(46, 139, 87));
  auto leaves2 = Lit(Color::FromBytes(96, 170, 70));
  auto rock = Lit(Color::FromBytes(150, 146, 140));
  auto coin = Lit(Color::FromBytes(255, 204, 51));
  for (int i = 0; i < 60; ++i) {
    float a = Random::Range(0.0f, 6.2831f), d = Random::Range(kLoopRadius + 9.0f, 100.0f);
    // Every third tree is drawn again for the inside of the ring, 2 to 24 m out; the others stand
    // 43 to 100 m out. Both ranges keep clear of the road at 34 m and within the terrain's half
    // width of 120 m.
    if (i % 3 == 0) d = Random::Range(2.0f, kLoopRadius - 10.0f);
    float x = std::cos(a) * d, z = std::sin(a) * d;
    SceneObject* tree = SceneObject::Create("Tree");
    tree->transform()->SetPosition({x, groundAt(x, z), z});
    float s = Random::Range(0.8f, 1.6f);
    Part(PrimitiveType::Cylinder, trunk, tree->transform(), {0, 0.8f * s, 0}, {0.35f * s, 0.8f * s, 0.35f * s});
    Part(PrimitiveType::Cone, i % 2 ? leaves : leaves2, tree->transform(), {0, 2.6f * s, 0},
         {2.0f * s, 2.8f * s, 2.0f * s});
  }
  for (int i = 0; i < 25; ++i) {
    float a = Random::Range(0.0f, 6.2831f), d = Random::Range(kLoopRadius + 6.0f, 90.0f);
    float x = std::cos(a) * d, z = std::sin(a) * d;
    float s = Random::Range(0.6f, 2.2f);
    Part(PrimitiveType::Sphere, rock, nullptr, {x, groundAt(x, z), z}, {s * 1.4f, s * 0.8f, s},
         {0, Random::Range(0.f, 360.f), 0});
  }
  for (int i = 0; i < 16; ++i) {
    // The coins span angles 0.9 to 3.6, about 6.1 m apart along the road. The car starts at 0.6
    // with its angle growing, so it meets them in order.
    float a = 0.9f + static_cast<float>(i) * 0.18f;
    float x = std::cos(a) * kLoopRadius, z = std::sin(a) * kLoopRadius;
    Part(PrimitiveType::Cylinder, coin, nullptr, {x, groundAt(x, z) + 1.0f, z}, {0.7f, 0.06f, 0.7f},
         {90, a * 57.3f, 0});
  }

  // Finish arch across the road.
  {
    auto red = Lit(Color::FromBytes(220, 50, 47));
    auto white = Lit(Color::FromBytes(245, 245, 245));
    float a = 2.2f;
    Vector3 c{std::cos(a) * kLoopRadius, 0, std::sin(a) * kLoopRadius};
    c.y = groundAt(c.x, c.z);
    SceneObject* arch = SceneObject::Create("Finish");
    arch->transform()->SetPosition(c);
    // Turns the arch's local x axis along the ring's radius, so the posts at -5 and 5 stand 29 and
    // 39 m from the centre, with the road between them.
    arch->transform()->SetEulerAngles({0, -a * 57.2958f, 0});
    Part(PrimitiveType::Cube, red, arch->transform(), {-5, 2.5f, 0}, {0.6f, 5, 0.6f});
    Part(PrimitiveType::Cube, red, arch->transform(), {5, 2.5f, 0}, {0.6f, 5, 0.6f});
    Part(PrimitiveType::Cube, white, arch->transform(), {0, 5.2f, 0}, {10.6f, 1.0f, 0.6f});
    for (float side : {-5.0f, 5.0f}) {
      SceneObject* fx = SceneObject::Create("Confetti", arch->transform());
      fx->transform()->SetLocalPosition({side, 5.5f, 0});
      fx->transform()->SetLocalEulerAngles({-90, 0, 0});
      ParticleSystem* ps = fx->Add<ParticleSystem>();
      ps->main.startColor = side < 0 ? Color::FromBytes(255, 90, 90) : Color::FromBytes(90, 200, 255);
      ps->main.startSpeed = {4, 7};
      ps->main.gravityModifier = 0.4f;
      ps->main.startLifetime = {1.2f, 2.0f};
      ps->emission.rateOverTime = 40;
      ps->overLifetime.colorEnabled = true;
      ps->overLifetime.endColor = Color(1, 1, 1, 0);
    }
  }

  // The car.
  SceneObject* car = SceneObject::Create("Car");
  auto body = Lit(Color::FromBytes(0, 122, 204));
  auto glass = Lit(Color::FromBytes(40, 50, 70));
  auto tyre = Lit(Color::FromBytes(30, 30, 30));
  Part(PrimitiveType::Cube, body, car->transform(), {0, 0.45f, 0}, {1.8f, 0.5f, 3.6f});
  Part(PrimitiveType::Cube, glass, car->transform(), {0, 0.9f, -0.3f}, {1.5f, 0.45f, 1.8f});
  // The turn of 90 degrees about z lays each cylinder's axis across the car, as an axle.
  for (float x : {-0.95f, 0.95f})
    for (float z : {-1.2f, 1.2f})
      Part(PrimitiveType::Cylinder, tyre, car->transform(), {x, 0.35f, z}, {0.7f, 0.12f, 0.7f}, {0, 0, 90});
  LoopDriver* driver = car->Add<LoopDriver>();
  driver->ground = data;
  driver->groundOrigin = origin;
  car->Add<Trail>()->startColor = Color(1, 1, 1, 0.5f);

  SceneObject* camGo = SceneObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  Camera* cam = camGo->Add<Camera>();
  cam->farClipPlane = 600;
  camGo->Add<CameraBlender>();
  SceneObject* vcamGo = SceneObject::Create("Follow Camera");
  VirtualCamera* vcam = vcamGo->Add<VirtualCamera>();
  vcam->SetFollow(car->transform());
  vcam->SetLookAt(car->transform());
  vcam->followOffset = {0, 4.5f, -10};
  vcam->lookAtOffset = {0, 1, 0};
  vcam->fieldOfView = 55;

  SceneObject::Create("Overlay")->Add<OverlayBar>();
}
}  // namespace

void RegisterDemoScene() {
  Scenes::Register("DemoScene", [] { BuildDemo(); });
}

}  // namespace crestrun_app
