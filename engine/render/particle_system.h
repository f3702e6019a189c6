#pragma once
// ParticleSystem: CPU particles drawn as camera-facing quads. Emission by rate and timed bursts,
// lifetime, speed and size with random ranges, colour and size over the lifetime, gravity.
// Play() (re)starts emission and the system's clock, also of child systems; Stop() ends emission
// and lets live particles finish (or clears them).
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector3.h"
#include "engine/render/immediate.h"
#include "engine/render/material.h"
#include "engine/runtime/component.h"

namespace engine {

struct MinMaxFloat {
  float min = 0;
  float max = 0;
  MinMaxFloat() = default;
  MinMaxFloat(float v) : min(v), max(v) {}  // NOLINT: a constant reads as a number
  MinMaxFloat(float a, float b) : min(a), max(b) {}
};

enum class ParticleShape { Point, Sphere, Cone };
enum class SimulationSpace { Local, World };

class ParticleSystem : public Script, public ImmediateSource {
 public:
  struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 10;
  };
  struct MainModule {
    float duration = 5.0f;  // seconds per cycle
    bool loop = true;
    bool playOnAwake = true;                // plays on the first frame unless played or stopped before
    MinMaxFloat startLifetime{1.0f, 1.5f};  // seconds
    MinMaxFloat startSpeed{2.0f, 4.0f};     // units per second
    MinMaxFloat startSize{0.2f, 0.4f};      // world units
    Color startColor = Color::white();
    float gravityModifier = 0.0f;  // multiples of 9.81 m/s² downwards
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::World;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<Burst> bursts;
  };
  struct ShapeModule {
    ParticleShape shape = ParticleShape::Cone;
    float radius = 0.2f;
    float angle = 25.0f;  // cone half-angle, degrees, around the object's forward
  };
  struct OverLifetime {
    bool colorEnabled = false;
    Color endColor{1, 1, 1, 0};  // the start colour fades to this
    bool sizeEnabled = false;
    float endSizeMultiplier = 0.0f;
  };
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
  };

  ParticleSystem();
  bool executeAlways() const override { return true; }

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  OverLifetime overLifetime;
  std::shared_ptr<Material> material;  // texture and Additive shader are used; nullptr: soft dots

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  void Emit(int count);
  // Advances by dt seconds (OnFrame does this with the frame time).
  void Simulate(float dt);

  bool isPlaying() const { return m_playing; }
  bool isEmitting() const { return m_playing && emission.enabled; }
  bool isStopped() const { return !m_playing && m_particles.empty(); }
  // Playing, or particles still alive.
  bool IsAlive() const { return m_playing || !m_particles.empty(); }
  int particleCount() const { return static_cast<int>(m_particles.size()); }
  const std::vector<Particle>& particles() const { return m_particles; }
  float time() const { return m_time; }

  void OnFirstFrame() override;
  void OnFrame() override;

  void AppendGeometry(const Camera& camera, CameraPass& pass, RenderStats& stats) override;
  bool drawsNow() const override { return !isDestroying() && isRunning() && !m_particles.empty(); }
  int layerOfSource() const override;

 private:
  void SpawnOne();
  std::vector<Particle> m_particles;
  bool m_playing = false;
  float m_time = 0;
  float m_emitDebt = 0;
  bool m_controlled = false;
};

}  // namespace engine
