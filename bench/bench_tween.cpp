// Cost per frame of 10,000 running tweens, against a hand-written loop doing the same writes.
// Prints one line per scenario: microseconds per frame and the ratio to its reference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// Shared by the float and sequence benchmarks. The vector is never resized after its construction,
// so the raw element pointers that the setters capture stay valid.
std::vector<float>& Values() {
  static std::vector<float> v(kTweens, 0.0f);
  return v;
}

// The transforms belong to scene objects, not to the returned vector; callers use the pointers
// only until their closing Runtime::Reset.
std::vector<Transform*> MakeObjects() {
  std::vector<Transform*> out;
  out.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) out.push_back(SceneObject::Create("obj")->transform());
  return out;
}

// Scenario: float tweens through getter and setter.
void BM_FloatTweens(benchmark::State& state) {
  Runtime::Reset();
  std::vector<float>& v = Values();
  for (int i = 0; i < kTweens; ++i) {
    float* p = &v[static_cast<size_t>(i)];
    // Endless loops keep all tweens running however many iterations the library chooses; a tween
    // that ended would make later frames cheaper. One way takes 2 s, or 120 frames.
    Tweens::To([p] { return *p; }, [p](float x) { *p = x; }, 100.0f, 2.0f).SetLoops(-1, LoopType::Yoyo);
  }
  // One frame outside the timed loop keeps the tweens' first update out of the figure.
  Runtime::Step(kFrame);
  for (auto _ : state) Runtime::Step(kFrame);
  Runtime::Reset();
}

// Reference: what a hand-written animator does per value: its own clock, the ease, the write
// through a setter.
void BM_FloatLoopReference(benchmark::State& state) {
  std::vector<float>& v = Values();
  std::vector<double> elapsed(kTweens, 0.0);
  std::vector<std::function<void(float)>> setters;
  setters.reserve(kTweens);
  // Each write goes through a std::function, so the reference pays for the same kind of indirect
  // call as a tween's setter.
  for (int i = 0; i < kTweens; ++i) setters.push_back([p = &v[static_cast<size_t>(i)]](float x) { *p = x; });
  for (auto _ : state) {
    for (size_t i = 0; i < setters.size(); ++i) {
      elapsed[i] += kFrame;
      // A yoyo of 2 s each way repeats every 4 s. At 3.0 s the value is on its way back: f = (4 -
      // 3) / 2 = 0.5, which OutQuad eases to 0.75, so 75 is written.
      double loop = std::fmod(elapsed[i], 4.0);
      double f = loop < 2.0 ? loop / 2.0 : (4.0 - loop) / 2.0;
      setters[i](static_cast<float>(100.0 * EaseEvaluate(Ease::OutQuad, f)));
    }
    // Makes the compiler treat the written values as observed, so the stores cannot be optimised
    // away.
    benchmark::ClobberMemory();
  }
}

// Scenario: moves of 10,000 transforms.
void BM_TransformMoves(benchmark::State& state) {
  Runtime::Reset();
  std::vector<Transform*> objects = MakeObjects();
  for (Transform* t : objects) MoveTo(t, Vector3{10, 0, 0}, 2.0f).SetLoops(-1, LoopType::Yoyo);
  Runtime::Step(kFrame);
  for (auto _ : state) Runtime::Step(kFrame);
  Runtime::Reset();
}

// Reference: a frame of the same scene plus a plain loop setting the positions.
void BM_TransformLoopReference(benchmark::State& state) {
  Runtime::Reset();
  std::vector<Transform*> objects = MakeObjects();
  Runtime::Step(kFrame);
  std::vector<double> elapsed(kTweens, 0.0);
  for (auto _ : state) {
    // The frame is timed here as well, so both sides of the ratio carry the cost of stepping a
    // scene with 10,000 objects.
    Runtime::Step(kFrame);
    for (size_t i = 0; i < objects.size(); ++i) {
      elapsed[i] += kFrame;
      double loop = std::fmod(elapsed[i], 4.0);
      double f = loop < 2.0 ? loop / 2.0 : (4.0 - loop) / 2.0;
      objects[i]->SetPosition(Vector3{static_cast<float>(10.0 * EaseEvaluate(Ease::OutQuad, f)), 0, 0});
    }
  }
  Runtime::Reset();
}

// Scenario: 1,000 sequences of 10 nested tweens each.
void BM_Sequences(benchmark::State& state) {
  Runtime::Reset();
  std::vector<float>& v = Values();
  for (int s = 0; s < kTweens / 10; ++s) {
    Sequence seq = Sequence::Create();
    for (int k = 0; k < 10; ++k) {
      // Each nested tween gets a slot of its own: sequence 3, tween 4 writes element 34.
      float* p = &v[static_cast<size_t>(s * 10 + k)];
      // Starts are 0.1 s apart and each tween lasts 1 s, so one pass takes 0.9 + 1.0 = 1.9 s, and
      // all ten overlap between 0.9 s and 1.0 s.
      seq.Insert(0.1f * k, Tweens::To([p] { return *p; }, [p](float x) { *p = x; }, 100.0f, 1.0f));
    }
    seq.SetLoops(-1);
  }
  Runtime::Step(kFrame);
  for (auto _ : state) Runtime::Step(kFrame);
  Runtime::Reset();
}

BENCHMARK(BM_FloatTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloatLoopReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformMoves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformLoopReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sequences)->Unit(benchmark::kMicrosecond);

// Collects each run and prints the scenario table once all have run.
class TableReporter : public benchmark::BenchmarkReporter {
 public:
  // Returning false would stop the library from running the benchmarks.
  bool ReportContext(const Context&) override { return true; }
  // Keeps plain runs and drops aggregates such as means. The adjusted time is in the unit the
  // benchmark was registered with, so every registration must stay in microseconds for the table's
  // label to hold. A repeated run overwrites the one before.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) m_micros[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Print() const {
    struct Row {
      const char* label;
      const char* run;
      const char* reference;
    };
    // Names must match the registered functions exactly, as they are the keys of m_micros.
    // Sequences share the float reference because both write 10,000 floats.
    const Row rows[] = {
        {"10000 float tweens", "BM_FloatTweens", "BM_FloatLoopReference"},
        {"10000 transform moves", "BM_TransformMoves", "BM_TransformLoopReference"},
        {"1000 sequences x 10 tweens", "BM_Sequences", "BM_FloatLoopReference"},
    };
    for (const Row& row : rows) {
      auto run = m_micros.find(row.run);
      auto ref = m_micros.find(row.reference);
      // A command-line filter may have left a benchmark out: without the run the row is dropped,
      // without its reference only the time is printed.
      if (run == m_micros.end()) continue;
      if (ref == m_micros.end() || ref->second <= 0.0) {
        std::printf("%-28s %9.1f us/frame\n", row.label, run->second);
      } else {
        std::printf("%-28s %9.1f us/frame  reference %8.1f us  ratio %.2f\n", row.label, run->second, ref->second,
                    run->second / ref->second);
      }
    }
  }

 private:
  std::map<std::string, double> m_micros;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Print();
  benchmark::Shutdown();
  return 0;
}
