// Time to build the road mask, road height and node-noise layers of a track, for map sides of
// 256 to 2,048 cells, with 1,000 paint points over the path and two noise stretches (previews are
// built only when asked for, which a bake does not). Also the terrain controller's whole
// ApplyRoadHeights command on the same track: reading the terrain's heights, all three layers
// with the noise mix, and writing the heights back (goals: 40 ms at 1,024, 160 ms at 2,048).
// The reference of each size is a plain loop over the same bytes: one pass that reads and writes
// every cell of the three layers and the height grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/log.h"
#include "engine/path/path_component.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "game/terrain/node_noise_segment.h"
#include "game/terrain/nodes_path_generator.h"
#include "game/terrain/road_layer_map.h"
#include "game/terrain/road_mask_layer_map.h"
#include "game/terrain/road_noise_layer_map.h"
#include "game/terrain/terrain_controller.h"
#include "game/terrain/track_level.h"

namespace {

using namespace Quorvel::Crestrun;
using engine::Vector3;

// The world size used for every map size, so a larger map means finer cells: about 3.9 m at 256
// and 0.49 m at 2048.
const Vector3 kRegion(1000, 100, 1000);
// Drives both the registered runs and the tables main prints, so a size added here appears in
// both.
const int kSizes[] = {256, 512, 1024, 2048};

// The inputs shared by all the layer benchmarks. noiseIndices and noiseSegments run in parallel:
// entry i of one names the node at which the stretch in entry i of the other starts. The nodes and
// segments belong to scene objects, so the runtime must not be reset while a benchmark still uses
// them.
struct Track {
  std::shared_ptr<const engine::VertexPath> path;
  std::vector<engine::Ref<PathNode>> nodes;
  std::vector<int> noiseIndices;
  std::vector<engine::Ref<NodeNoiseSegment>> noiseSegments;
  std::shared_ptr<RoadSettings> settings;
};

// A winding track of eight nodes with rough stretches starting at nodes 1 and 4.
Track& TheTrack() {
  // Built on the first call and kept. The benchmarks fetch it before Measure starts its clock, so
  // building it does not count in the layer times.
  static Track track = [] {
    // Keeps lower-level log lines out of the printed figures.
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    engine::Runtime::Reset(true);
    engine::SceneObject* root = engine::SceneObject::Create("Track");
    auto* creator = root->Add<engine::PathComponent>();
    auto* generator = root->Add<NodesPathGenerator>();
    engine::Transform* parent = engine::SceneObject::Create("Nodes", root->transform())->transform();
    generator->nodesParent = parent;
    const Vector3 points[] = {{80, 10, 80},   {300, 20, 150}, {500, 30, 120}, {700, 25, 300},
                              {820, 40, 520}, {650, 35, 700}, {400, 30, 820}, {200, 20, 900}};
    for (const Vector3& p : points) {
      engine::SceneObject* node = engine::SceneObject::Create("Node", parent);
      node->transform()->SetPosition(p);
      node->Add<PathNode>();
    }
    // Init comes after nodesParent is set and all eight nodes are in place; the path and the node
    // list are read only after it.
    generator->Init();
    Track t;
    t.path = creator->sharedPath();
    t.nodes = generator->GetNodes();
    // GetChild(k) relies on the nodes having been created in the order of the points. Using k as
    // the seed as well gives the two stretches different noise.
    for (int k : {1, 4}) {
      auto* segment = parent->GetChild(k)->sceneObject()->Add<NodeNoiseSegment>();
      segment->noiseSettings->seed = k;
      segment->noiseSettings->baseScale = 0.02f;
      segment->noiseSettings->scale = 2.0f;
      segment->noiseSettings->stepsCount = 6;
      segment->noiseSettings->strength = 0.3f;
      t.noiseIndices.push_back(k);
      t.noiseSegments.push_back(segment);
    }
    t.settings = std::make_shared<RoadSettings>();
    // The heading main prints repeats this figure as plain text, so change both together.
    t.settings->pathResolution = 1000;
    t.settings->roadWidthMin = 0.02f;
    t.settings->roadWidthMax = 0.04f;
    // Falls smoothly from 1 at 0 to 0 at 1.
    t.settings->falloffCurve = engine::Curve::EaseInOut(0, 1, 1, 0);
    return t;
  }();
  return track;
}

// Best time in milliseconds by layer name and map size. Measure writes it and main reads it after
// the runs, so the names must match in both places.
std::map<std::pair<std::string, int>, double>& Fastest() {
  static std::map<std::pair<std::string, int>, double> fastest;
  return fastest;
}

// Times each call of build(size) itself and hands the time to the library, which therefore needs
// UseManualTime, as Sizes sets it. The library may call a benchmark more than once while it
// settles the number of iterations; each call starts a new minimum and overwrites the entry, so
// the last call's figure stands.
template <class Build>
void Measure(benchmark::State& state, const char* layer, Build build) {
  const int size = static_cast<int>(state.range(0));
  double best = 1e30;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    build(size);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The library takes seconds, while the table keeps milliseconds.
    state.SetIterationTime(ms * 1e-3);
    best = std::min(best, ms);
  }
  Fastest()[{layer, size}] = best;
}

void BM_RoadMask(benchmark::State& state) {
  Track& t = TheTrack();
  Measure(state, "mask", [&](int size) {
    // The layer is constructed inside the timed part, so its set-up counts as well as GenerateMap.
    RoadMaskLayerMap layer(kRegion, size, t.settings, t.path);
    benchmark::DoNotOptimize(layer.GenerateMap());
  });
}

void BM_RoadHeight(benchmark::State& state) {
  Track& t = TheTrack();
  Measure(state, "height", [&](int size) {
    // Heights sit on cell corners, one more than the cells per side: 257 for 256. A new grid for
    // each build means no build starts from another's heights, and its allocation and fill are
    // part of the time.
    auto heights = std::make_shared<FloatGrid>(size + 1, size + 1, 0.2f);
    RoadLayerMap layer(kRegion, size, t.settings, t.path, heights);
    benchmark::DoNotOptimize(layer.GenerateMap());
  });
}

void BM_NodeNoise(benchmark::State& state) {
  Track& t = TheTrack();
  Measure(state, "noise", [&](int size) {
    RoadNoiseLayerMap layer(kRegion, size, t.settings, t.path);
    benchmark::DoNotOptimize(layer.GenerateMap(t.noiseIndices, t.nodes, t.noiseSegments));
  });
}

// The same track as a level, built once per map size with a terrain sized to match.
Quorvel::Crestrun::TrackScene& ControllerTrack(int size) {
  // Later calls for a size return the stored scene, so building is paid for once. References into
  // a std::map stay valid when other sizes are added.
  static std::map<int, Quorvel::Crestrun::TrackScene> scenes;
  auto it = scenes.find(size);
  if (it != scenes.end()) return it->second;
  // Asked for before BuildTrack, because its first call resets the runtime that this scene is then
  // built in.
  Track& t = TheTrack();
  Quorvel::Crestrun::TrackLevel level;
  level.name = "Bench" + std::to_string(size);
  level.size = kRegion;
  level.mapsResolution = size;
  level.noiseMixStrength = 0.05f;
  level.roadSettings = *t.settings;
  for (const auto& ref : t.nodes) {
    Quorvel::Crestrun::TrackLevelNode n;
    n.position = ref->cTransform()->position();
    level.nodes.push_back(n);
  }
  for (size_t i = 0; i < t.noiseIndices.size(); ++i) {
    auto& n = level.nodes[static_cast<size_t>(t.noiseIndices[i])];
    n.noise = true;
    // Copied by value, as the road settings are, so the level does not share settings objects with
    // the original track.
    n.noiseSettings = *t.noiseSegments[i]->noiseSettings;
  }
  Quorvel::Crestrun::TrackScene scene = Quorvel::Crestrun::BuildTrack(level, nullptr);
  scene.controller->ResetPath();
  return scenes.emplace(size, scene).first->second;
}

void BM_ApplyRoadHeights(benchmark::State& state) {
  Measure(state, "apply", [&](int size) {
    Quorvel::Crestrun::TrackScene& scene = ControllerTrack(size);
    // The scene is kept between iterations, so each call works on the terrain as the one before
    // left it.
    scene.controller->ApplyRoadHeights();
  });
}

// One read-and-write pass over every cell of three layers and a height grid of the size.
void BM_PlainLoop(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  // Allocated outside the timed lambda, so only the pass itself is measured. At 2048 the four
  // grids hold 4 * 2049 * 2049 floats, about 67 MB.
  std::vector<FloatGrid> grids(4, FloatGrid(size + 1, size + 1, 0.25f));
  Measure(state, "plain", [&](int) {
    for (FloatGrid& g : grids) {
      float* v = g.data();
      const size_t n = static_cast<size_t>(g.rows()) * static_cast<size_t>(g.cols());
      // 0.25 maps onto itself (0.25 * 0.5 + 0.125), so the values neither drift nor shrink however
      // many iterations run.
      for (size_t i = 0; i < n; ++i) v[i] = v[i] * 0.5f + 0.125f;
      benchmark::DoNotOptimize(v);
    }
  });
}

// MinTime asks for at least half a second of the times Measure reports, so small maps get many
// iterations and large ones few.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(BM_RoadMask)->Apply(Sizes);
BENCHMARK(BM_RoadHeight)->Apply(Sizes);
BENCHMARK(BM_NodeNoise)->Apply(Sizes);
BENCHMARK(BM_ApplyRoadHeights)->Apply(Sizes);
BENCHMARK(BM_PlainLoop)->Apply(Sizes);

}  // namespace

// Written out instead of BENCHMARK_MAIN because the tables can only be printed once all runs have
// filled Fastest. An unknown argument ends the program before anything is measured.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& f = Fastest();
  // Gives 0 for a benchmark that did not run, for example when a filter left it out; the ratios
  // below test plain for 0 before dividing by it.
  auto get = [&](const char* layer, int size) {
    auto it = f.find({layer, size});
    return it == f.end() ? 0.0 : it->second;
  };
  std::printf(
      "\nLayer maps, fastest build in ms (pathResolution 1000, two noise stretches; reference: a plain loop "
      "over the same bytes)\n");
  for (int n : kSizes) {
    double mask = get("mask", n), height = get("height", n), noise = get("noise", n), plain = get("plain", n);
    std::printf(
        "layermaps mapsResolution=%-5d mask %8.2f ms   height %8.2f ms   noise %8.2f ms   total %8.2f ms   "
        "plain loop %6.2f ms: ratio %.1f\n",
        n, mask, height, noise, mask + height + noise, plain, plain > 0 ? (mask + height + noise) / plain : 0.0);
  }
  // Sizes without an entry print no goal. A result of 30 ms at 1024 would print as 0.75 of the
  // goal, so below 1 means the goal is met.
  const std::map<int, double> goals = {{1024, 40.0}, {2048, 160.0}};
  for (int n : kSizes) {
    const double apply = get("apply", n), plain = get("plain", n);
    auto goal = goals.find(n);
    std::printf("apply-road-heights mapsResolution=%-5d whole command %8.2f ms, plain loop %6.2f ms: ratio %.1f", n,
                apply, plain, plain > 0 ? apply / plain : 0.0);
    if (goal != goals.end()) std::printf(" (goal %.0f ms: %.2f of the goal)", goal->second, apply / goal->second);
    std::printf("\n");
  }
  // Comes after the last use of the track and its scenes, whose references point into the runtime.
  engine::Runtime::Reset();
  return 0;
}
