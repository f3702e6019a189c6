// Frame time at 1280x720 offscreen (surfaceless EGL, so the device is Mesa's software rasteriser
// on machines without a GPU) over a 513x513 terrain with 300 primitive props and two particle
// systems. Each iteration draws the full frame and, as the reference, the same frame without the
// terrain; the counters give both medians and the terrain's share of the full frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/terrain_data.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

using namespace engine;

namespace {

constexpr int kResolution = 513;
constexpr float kSize = 1000.0f;

// Builds the same scene on each call, as it resets the runtime and reseeds the random numbers
// first. The returned renderer belongs to the scene, so the pointer must not be used after the
// next Runtime::Reset.
TerrainRenderer* BuildScene() {
  Runtime::Reset();
  Random::InitState(99);
  auto data = std::make_shared<TerrainData>();
  data->SetHeightmapResolution(kResolution);
  data->SetSize({kSize, 60, kSize});
  FloatGrid g(kResolution, kResolution);
  // The two waves swing by 0.25 and 0.1 around 0.4, so heights stay between 0.05 and 0.75, inside
  // the 0 to 1 range.
  for (int r = 0; r < kResolution; ++r)
    for (int c = 0; c < kResolution; ++c)
      g(r, c) = 0.4f + 0.25f * std::sin(static_cast<float>(c) * 0.037f) * std::cos(static_cast<float>(r) * 0.029f) +
                0.1f * std::sin(static_cast<float>(c + r) * 0.11f);
  data->SetHeights(0, 0, g);
  SceneObject* terrain = SceneObject::Create("Terrain");
  terrain->transform()->SetPosition({-kSize / 2, -30, -kSize / 2});
  TerrainRenderer* tr = terrain->Add<TerrainRenderer>();
  tr->SetTerrainData(data);

  SceneObject::Create("Sun")->Add<Light>()->transform()->SetEulerAngles({50, -30, 0});
  const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                 PrimitiveType::Cone, PrimitiveType::Capsule};
  for (int i = 0; i < 300; ++i) {
    Color c = Color::FromBytes(Random::Range(40, 255), Random::Range(40, 255), Random::Range(40, 255));
    SceneObject* p = CreatePrimitive(kinds[i % 5], c);
    float x = Random::Range(-120.0f, 120.0f), z = Random::Range(-20.0f, 300.0f);
    // The terrain's corner sits at (-500, -30, -500), so half the size turns a world position into
    // a local one: x = -120 samples at 380. The -30 brings the height back to world space, and the
    // 1 lifts the prop off the ground.
    float y = -30 + data->SampleHeightLocal(x + kSize / 2, z + kSize / 2) + 1;
    p->transform()->SetPosition({x, y, z});
    p->transform()->SetLocalScale(Vector3::one() * Random::Range(1.0f, 3.0f));
  }
  for (int i = 0; i < 2; ++i) {
    SceneObject* fx = SceneObject::Create("FX");
    fx->transform()->SetPosition({i ? 8.0f : -8.0f, 5, 40});
    fx->transform()->SetEulerAngles({-90, 0, 0});
    ParticleSystem* ps = fx->Add<ParticleSystem>();
    ps->emission.rateOverTime = 200;
    ps->main.startLifetime = 2.0f;
    ps->main.gravityModifier = 0.3f;
  }
  SceneObject* cam = SceneObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 25, -30});
  cam->transform()->SetEulerAngles({12, 0, 0});
  // The farthest terrain corner is about 730 units away on the ground plane, so the far plane cuts
  // none of it off.
  cam->Add<Camera>()->farClipPlane = 1500;
  for (int i = 0; i < 30; ++i) Runtime::Step(1 / 60.0f);  // fills the particle systems, uploads meshes
  // Lets the device finish the warm-up's work, so that the first timed frame does not pay for it.
  Renderer::WaitForDevice();
  return tr;
}

// Averages the two middle values of an even count, as the 40 samples here are: {1, 2, 3, 10} gives
// 2.5.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Times one whole runtime step, game update included, and waits for the device before reading the
// clock; otherwise drawing still under way would be missed or charged to the next frame.
double TimeFrameMs() {
  auto t0 = std::chrono::steady_clock::now();
  Runtime::Step(1 / 60.0f);
  Renderer::WaitForDevice();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RenderFrame1280x720(benchmark::State& state) {
  if (!Renderer::Initialize(RenderBackend::Offscreen, 1280, 720)) {
    state.SkipWithError("no offscreen device");
    return;
  }
  TerrainRenderer* terrain = BuildScene();
  std::vector<double> full, withoutTerrain;
  // Full and reference frames alternate, so a slow drift in machine load or in the particle count
  // touches both medians alike. Only the full frame is reported as the iteration's time.
  for (auto _ : state) {
    terrain->SetEnabled(true);
    double f = TimeFrameMs();
    terrain->SetEnabled(false);
    withoutTerrain.push_back(TimeFrameMs());
    full.push_back(f);
    state.SetIterationTime(f / 1000.0);
  }
  double fullMedian = Median(full), refMedian = Median(withoutTerrain);
  state.counters["median_ms"] = fullMedian;
  state.counters["no_terrain_ms"] = refMedian;
  // What is left after taking out the frame without terrain: medians of 20 ms and 5 ms give 0.75.
  // Noise can make the reference the slower one, hence the floor at 0.
  state.counters["terrain_share"] = fullMedian > 0 ? std::max(0.0, 1.0 - refMedian / fullMedian) : 0.0;
  state.counters["chunks_drawn"] = Renderer::stats().terrainChunksDrawn;
  // The loop ends on a frame without terrain, so one more frame is drawn with it, untimed, before
  // the terrain counters are read.
  terrain->SetEnabled(true);
  Runtime::Step(1 / 60.0f);
  state.counters["chunks_drawn"] = Renderer::stats().terrainChunksDrawn;
  state.counters["chunks_culled"] = Renderer::stats().terrainChunksCulled;
  state.counters["terrain_triangles"] = Renderer::stats().terrainTriangles;
  // The scene goes first, while the renderer its objects draw with is still up.
  Runtime::Reset();
  Renderer::Shutdown();
}
// A fixed count makes every run draw the same 80 timed frames, so the particle systems are
// measured over the same stretch of their life on fast and slow machines.
BENCHMARK(BM_RenderFrame1280x720)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
