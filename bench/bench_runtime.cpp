// Cost of one frame over many updating objects, and of a type query over them.
#include <benchmark/benchmark.h>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

using namespace engine;

namespace {

// Updating script with almost no work of its own: one float add per frame, so what is measured is
// mainly the runtime's cost of calling it.
class Drifter : public Script {
 public:
  void OnFrame() override { m_phase += Time::deltaTime; }
  float m_phase = 0;
};

class Marker : public Script {};

// Starts from an empty scene, so objects of an earlier run do not count. Objects lie on a grid 100
// wide: number 250 stands at (50, 0, 2).
void Populate(int count) {
  Runtime::Reset();
  for (int i = 0; i < count; ++i) {
    SceneObject* go = SceneObject::Create("obj");
    go->transform()->SetPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
    go->Add<Drifter>();
  }
  Runtime::Step(1 / 60.0f);  // starts every script
}

void BM_FrameOverObjects(benchmark::State& state) {
  Populate(static_cast<int>(state.range(0)));
  for (auto _ : state) Runtime::Step(1 / 60.0f);
  // The inverted rate is seconds per object: 1000 objects in a 20 us frame give 2e-8, that is 20
  // ns.
  state.counters["ns_per_object"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Runtime::Reset();
}
BENCHMARK(BM_FrameOverObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FindFirstLastOfMany(benchmark::State& state) {
  Populate(static_cast<int>(state.range(0)));
  // Created after all the Drifter objects, none of which matches the query.
  SceneObject::Create("target")->Add<Marker>();
  for (auto _ : state) benchmark::DoNotOptimize(Object::FindFirst<Marker>());
  Runtime::Reset();
}
BENCHMARK(BM_FindFirstLastOfMany)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
