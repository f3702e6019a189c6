// Cost of one 3D noise sample: Noise::Evaluate (simplex, double precision) against Debian's
// stb_perlin_noise3 (classic Perlin, float), and a 6-step SimpleNoise against six reference
// samples. Prints one line per scenario with nanoseconds per sample and the ratio to the reference.
#include <benchmark/benchmark.h>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/terrain/noise.h"
#include "game/terrain/simple_noise.h"

namespace {

using engine::Vector3;

// Large enough that the branch predictor cannot learn the batch by heart: with a few thousand
// points repeated every iteration it memorises each sample's branches, and code that branches on
// the point (cell order, floor sign) looks twice as fast as it is on fresh terrain samples.
// 65536 points (768 KiB) stream from cache in order, so loads stay cheap.
constexpr int kBatch = 1 << 16;

const std::vector<Vector3>& Points() {
  static const std::vector<Vector3> points = [] {
    engine::Random::InitState(2024);
    std::vector<Vector3> p;
    for (int i = 0; i < kBatch; ++i)
      p.push_back({engine::Random::Range(-200.0f, 200.0f), engine::Random::Range(-200.0f, 200.0f),
                   engine::Random::Range(-200.0f, 200.0f)});
    return p;
  }();
  return points;
}

// Fastest nanoseconds per sample seen by each scenario, printed by main.
std::map<std::string, double>& Results() {
  static std::map<std::string, double> results;
  return results;
}

template <class Sample>
void RunBatches(benchmark::State& state, const char* name, Sample sample) {
  const std::vector<Vector3>& points = Points();
  double best = 1e30;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    float sum = 0.0f;
    for (const Vector3& p : points) sum += sample(p);
    benchmark::DoNotOptimize(sum);
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ns * 1e-9);
    best = std::min(best, ns / kBatch);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  Results()[name] = best;
}

void BM_NoiseEvaluate(benchmark::State& state) {
  Noise noise(0);
  RunBatches(state, "noise", [&](const Vector3& p) { return noise.Evaluate(p); });
}

void BM_StbPerlinNoise3(benchmark::State& state) {
  RunBatches(state, "stb", [](const Vector3& p) { return stb_perlin_noise3(p.x, p.y, p.z, 0, 0, 0); });
}

void BM_SimpleNoise6Steps(benchmark::State& state) {
  auto settings = std::make_shared<NoiseSettings>();
  settings->baseScale = 0.05f;
  settings->scale = 2.0f;
  settings->stepsCount = 6;
  settings->strength = 1.0f;
  SimpleNoise filter(settings);
  RunBatches(state, "simple6", [&](const Vector3& p) { return filter.Evaluate(p); });
}

BENCHMARK(BM_NoiseEvaluate)->UseManualTime()->MinTime(0.3);
BENCHMARK(BM_StbPerlinNoise3)->UseManualTime()->MinTime(0.3);
BENCHMARK(BM_SimpleNoise6Steps)->UseManualTime()->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& r = Results();
  auto get = [&](const char* k) {
    auto it = r.find(k);
    return it == r.end() ? 0.0 : it->second;
  };
  double noise = get("noise"), stb = get("stb"), simple = get("simple6");
  std::printf("\n3D noise, fastest ns per sample over batches of %d points (reference: stb_perlin_noise3)\n", kBatch);
  if (noise > 0 && stb > 0)
    std::printf("noise Noise::Evaluate        %7.2f ns   stb_perlin_noise3     %7.2f ns   ratio %.3f\n", noise, stb,
                noise / stb);
  if (simple > 0 && stb > 0)
    std::printf("noise SimpleNoise 6 steps    %7.2f ns   6 x stb_perlin_noise3 %7.2f ns   ratio %.3f\n", simple,
                6 * stb, simple / (6 * stb));
  return 0;
}
