// Time to build the road mask, road height and node-noise layers of a track, for map sides of
// 512 and 1,024 cells, with 1,000 paint points over the path and two noise stretches. Each layer
// includes its preview texture. Also the terrain controller's whole ApplyRoadHeights command on
// the same track: reading the terrain's heights, all three layers with the noise mix, and
// writing the heights back. Prints one line per map size; there is no reference to compare.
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
#include "engine/runtime/scene_object.h"
#include "engine/runtime/runtime.h"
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

const Vector3 kRegion(1000, 100, 1000);
const int kSizes[] = {512, 1024};

struct Track {
  std::shared_ptr<const engine::VertexPath> path;
  std::vector<engine::Ref<PathNode>> nodes;
  std::vector<int> noiseIndices;
  std::vector<engine::Ref<NodeNoiseSegment>> noiseSegments;
  std::shared_ptr<RoadSettings> settings;
};

// A winding track of eight nodes with rough stretches starting at nodes 1 and 4.
Track& TheTrack() {
  static Track track = [] {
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
    generator->Init();
    Track t;
    t.path = creator->sharedPath();
    t.nodes = generator->GetNodes();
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
    t.settings->pathResolution = 1000;
    t.settings->roadWidthMin = 0.02f;
    t.settings->roadWidthMax = 0.04f;
    t.settings->falloffCurve = engine::Curve::EaseInOut(0, 1, 1, 0);
    return t;
  }();
  return track;
}

std::map<std::pair<std::string, int>, double>& Fastest() {
  static std::map<std::pair<std::string, int>, double> fastest;
  return fastest;
}

template <class Build>
void Measure(benchmark::State& state, const char* layer, Build build) {
  const int size = static_cast<int>(state.range(0));
  double best = 1e30;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    build(size);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms * 1e-3);
    best = std::min(best, ms);
  }
  Fastest()[{layer, size}] = best;
}

void BM_RoadMask(benchmark::State& state) {
  Track& t = TheTrack();
  Measure(state, "mask", [&](int size) {
    RoadMaskLayerMap layer(kRegion, size, t.settings, t.path);
    benchmark::DoNotOptimize(layer.GenerateMap());
  });
}

void BM_RoadHeight(benchmark::State& state) {
  Track& t = TheTrack();
  Measure(state, "height", [&](int size) {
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
  static std::map<int, Quorvel::Crestrun::TrackScene> scenes;
  auto it = scenes.find(size);
  if (it != scenes.end()) return it->second;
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
    n.noiseSettings = *t.noiseSegments[i]->noiseSettings;
  }
  Quorvel::Crestrun::TrackScene scene = Quorvel::Crestrun::BuildTrack(level, nullptr);
  scene.controller->ResetPath();
  return scenes.emplace(size, scene).first->second;
}

void BM_ApplyRoadHeights(benchmark::State& state) {
  Measure(state, "apply", [&](int size) {
    Quorvel::Crestrun::TrackScene& scene = ControllerTrack(size);
    scene.controller->ApplyRoadHeights();
  });
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(BM_RoadMask)->Apply(Sizes);
BENCHMARK(BM_RoadHeight)->Apply(Sizes);
BENCHMARK(BM_NodeNoise)->Apply(Sizes);
BENCHMARK(BM_ApplyRoadHeights)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& f = Fastest();
  auto get = [&](const char* layer, int size) {
    auto it = f.find({layer, size});
    return it == f.end() ? 0.0 : it->second;
  };
  std::printf("\nLayer maps, fastest build in ms (pathResolution 1000, two noise stretches, previews included)\n");
  for (int n : kSizes) {
    double mask = get("mask", n), height = get("height", n), noise = get("noise", n);
    std::printf("layermaps mapsResolution=%-5d mask %8.2f ms   height %8.2f ms   noise %8.2f ms   total %8.2f ms\n", n,
                mask, height, noise, mask + height + noise);
  }
  for (int n : kSizes)
    std::printf("apply-road-heights mapsResolution=%-5d whole command %8.2f ms (terrain read, three layers, noise mix, "
                "terrain write)\n", n, get("apply", n));
  engine::Runtime::Reset();
  return 0;
}
