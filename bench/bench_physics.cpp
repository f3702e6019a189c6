// Physics step cost: one car driving on a 513 × 513 heightfield among 0, 100, 500 or 2,000 loose
// boxes (goals: 0.3 ms a step with 500, 1.5 ms with 2,000), and how many simulated seconds a 60 s
// drive with 100 boxes runs per wall-clock second (the reference is 200× real time). main prints
// one line per scenario with the fastest figure and its ratio to the goal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/terrain.h"
#include "engine/physics/terrain_shape.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/wheel.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr float kSize = 512.0f;  // metres, one sample per metre

Terrain* g_terrain = nullptr;

void BuildTerrain() {
  auto data = std::make_shared<TerrainData>();
  data->SetHeightmapResolution(513);
  data->SetSize({kSize, 20.0f, kSize});
  FloatGrid grid(513, 513);
  for (int r = 0; r < 513; ++r)
    for (int c = 0; c < 513; ++c)
      grid(r, c) = 0.5f + 0.06f * std::sin(c * 6.2831853f / 70.0f) * std::cos(r * 6.2831853f / 90.0f);
  data->SetHeights(0, 0, grid);
  auto* go = SceneObject::Create("Terrain");
  go->transform()->SetPosition({-kSize / 2, 0, -kSize / 2});
  g_terrain = go->Add<Terrain>();
  g_terrain->SetTerrainData(data);
  go->Add<TerrainShape>()->SetTerrainData(data);
}

VehicleController* BuildCar() {
  const float z = -200.0f;
  auto* car = SceneObject::Create("Car");
  car->transform()->SetPosition({0, g_terrain->SampleHeight({0, 0, z}) + 0.55f, z});
  auto* rb = car->Add<RigidBody>();
  rb->SetMass(1200.0f);
  rb->SetCenterOfMass({0, -0.1f, 0});
  auto* body = car->Add<BoxShape>();
  body->SetSize({1.8f, 0.6f, 4.0f});
  body->SetCenter({0, 0.25f, 0});
  for (Vector3 m :
       {Vector3{-0.8f, 0, 1.3f}, Vector3{0.8f, 0, 1.3f}, Vector3{-0.8f, 0, -1.3f}, Vector3{0.8f, 0, -1.3f}}) {
    auto* w = SceneObject::Create("Wheel", car->transform());
    w->transform()->SetLocalPosition(m);
    w->Add<Wheel>();
  }
  auto* v = car->Add<VehicleController>();
  v->throttleInput = 1.0f;
  return v;
}

// Boxes along the first 300 m of the road, some in the car's way.
void BuildBoxes(int count) {
  for (int i = 0; i < count; ++i) {
    float x = Random::Range(-12.0f, 12.0f), z = Random::Range(-190.0f, 100.0f);
    auto* go = SceneObject::Create("Crate");
    go->transform()->SetPosition({x, g_terrain->SampleHeight({x, 0, z}) + 1.0f, z});
    go->Add<BoxShape>();
    go->Add<RigidBody>()->SetMass(20.0f);
  }
}

VehicleController* Scene(int boxes) {
  Runtime::Reset();
  Random::InitState(7);
  Time::fixedDeltaTime = kStep;
  BuildTerrain();
  BuildBoxes(boxes);
  VehicleController* car = BuildCar();
  for (int i = 0; i < 300; ++i) Runtime::Step(kStep);  // let the boxes land and fall asleep
  return car;
}

void KeepOnRoad(VehicleController* car) {
  Transform* t = car->transform();
  float heading = std::atan2(t->forward().x, t->forward().z);
  car->steerInput = std::clamp(-2.0f * heading - 0.1f * t->position().x, -1.0f, 1.0f);
  // Turn round before the edge of the terrain so that a long run stays on it.
  if (std::fabs(t->position().z) > 220.0f) t->SetPosition({0, t->position().y + 1.0f, -200.0f});
}

// This thread's CPU seconds: the step runs on one thread, and other work on the machine does not
// stretch it.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct StepFigure {
  double wallMs = 0, cpuMs = 0;
};
std::map<int, StepFigure>& StepFigures() {
  static std::map<int, StepFigure> figures;
  return figures;
}

void BM_StepCarOnHeightfield(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  VehicleController* car = Scene(boxes);
  auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadSeconds();
  for (auto _ : state) {
    KeepOnRoad(car);
    Runtime::Step(kStep);
  }
  const double steps = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  double perStep = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / steps;
  StepFigures()[boxes] = {perStep * 1e3, (ThreadSeconds() - cpuStart) / steps * 1e3};
  // Reference: the 100 µs a step may take for a drive to run at 200× real time.
  state.counters["ratio_to_budget"] = 100e-6 / perStep;
  Runtime::Reset();
}
BENCHMARK(BM_StepCarOnHeightfield)
    ->ArgName("boxes")
    ->Arg(0)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

double& SixtySeconds() {
  static double x = 0;
  return x;
}

void BM_SixtySecondDrive(benchmark::State& state) {
  double bestRealtime = 0;
  for (auto _ : state) {
    state.PauseTiming();
    VehicleController* car = Scene(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < static_cast<int>(60.0f / kStep); ++i) {
      KeepOnRoad(car);
      Runtime::Step(kStep);
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bestRealtime = std::max(bestRealtime, 60.0 / wall);
  }
  state.counters["x_realtime"] = bestRealtime;
  state.counters["ratio_to_goal"] = bestRealtime / 200.0;
  SixtySeconds() = bestRealtime;
  Runtime::Reset();
}
BENCHMARK(BM_SixtySecondDrive)->ArgName("boxes")->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Goals per step in ms; a box count without one is measured against the 200× budget (0.1 ms).
  const std::map<int, double> goals = {{500, 0.3}, {2000, 1.5}};
  std::printf("\nPhysics step, ms per step (wall; CPU time of the stepping thread in brackets)\n");
  for (const auto& [boxes, f] : StepFigures()) {
    auto it = goals.find(boxes);
    const double goal = it == goals.end() ? 0.1 : it->second;
    std::printf("physics step car + %d boxes: %.3f ms (%.3f ms CPU) (goal %.1f ms): %.2f of the goal\n", boxes,
                f.wallMs, f.cpuMs, goal, f.wallMs / goal);
  }
  if (SixtySeconds() > 0)
    std::printf("physics 60 s drive with 100 boxes: %.0fx real time (goal 200x): %.2f of the goal\n", SixtySeconds(),
                SixtySeconds() / 200.0);
  return 0;
}
