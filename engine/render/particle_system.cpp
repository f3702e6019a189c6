/*
 * Spawns, ages and draws CPU particles. OnFrame passes the frame time to Simulate, which moves and
 * expires live particles first and then, while m_playing is set, walks the emission clock and
 * calls Emit. AppendGeometry turns the live particles into one batch of camera-facing quads. Stop
 * ends emission but lets particles live on unless told to clear them. Positions are stored in
 * world or object space according to main.simulationSpace, and SpawnOne and AppendGeometry must
 * agree on which.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {
constexpr float kGravity = 9.81f;

// A constant range uses up no random number.
float Draw(const MinMaxFloat& r) { return r.min == r.max ? r.min : Random::Range(r.min, r.max); }

// A round dot with a soft edge, shared by every system without a texture.
const TextureBase* SoftDot() {
  static std::shared_ptr<Texture> dot = [] {
    auto t = std::make_shared<Texture>(32, 32);
    std::vector<Color> px(32 * 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        float dx = (static_cast<float>(x) + 0.5f) / 16.0f - 1.0f, dy = (static_cast<float>(y) + 0.5f) / 16.0f - 1.0f;
        float d = std::sqrt(dx * dx + dy * dy);
        // Opaque out to two thirds of the radius, then fading to zero at the rim: d = 0.8 gives an
        // alpha of 0.6.
        float a = std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f);
        px[static_cast<size_t>(y * 32 + x)] = Color(1, 1, 1, a);
      }
    t->SetPixels(px);
    t->SetWrapMode(TextureWrapMode::Clamp);
    t->Apply();
    return t;
  }();
  return dot.get();
}
}  // namespace

ParticleSystem::ParticleSystem() { Renderer::EnsureHooks(); }

int ParticleSystem::layerOfSource() const { return sceneObject()->layer(); }

// Auto-play waits for OnFirstFrame so that code that adds the system can still configure it (or play or
// stop it) first.
void ParticleSystem::OnFirstFrame() {
  if (main.playOnAwake && !m_controlled) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
  m_controlled = true;
  // Play on a running system keeps its clock; only a start from the stopped state rewinds it.
  if (!m_playing) {
    m_time = 0;
    m_emitDebt = 0;
  }
  m_playing = true;
  if (withChildren)
    for (ParticleSystem* child : sceneObject()->FindAllInChildren<ParticleSystem>(true))
      if (child != this) child->Play(false);
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  // Set here too, so that a Stop before the first frame prevents auto-play.
  m_controlled = true;
  m_playing = false;
  if (clear) m_particles.clear();
  if (withChildren)
    for (ParticleSystem* child : sceneObject()->FindAllInChildren<ParticleSystem>(true))
      if (child != this) child->Stop(false, clear);
}

void ParticleSystem::Clear(bool withChildren) {
  m_particles.clear();
  if (withChildren)
    for (ParticleSystem* child : sceneObject()->FindAllInChildren<ParticleSystem>(true))
      if (child != this) child->Clear(false);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  // At the cap a spawn is dropped, not queued for later.
  if (static_cast<int>(m_particles.size()) >= main.maxParticles) return;
  Particle p;
  Vector3 dir{0, 0, 1};
  Vector3 offset;
  switch (shape.shape) {
    case ParticleShape::Point: dir = Random::PointOnSphere(); break;
    case ParticleShape::Sphere:
      dir = Random::PointOnSphere();
      offset = dir * (shape.radius * Random::value());
      break;
    case ParticleShape::Cone: {
      // The square root stops particles crowding around the axis: a draw of 0.25 with angle 25
      // gives 12.5 degrees, not 6.25. Sharing spin with the offset makes each particle lean
      // outwards from the side it starts on.
      float a = shape.angle * 0.017453292f * std::sqrt(Random::value());
      float spin = Random::Range(0.0f, 6.2831853f);
      dir = {std::sin(a) * std::cos(spin), std::sin(a) * std::sin(spin), std::cos(a)};
      float r = shape.radius * std::sqrt(Random::value());
      offset = {r * std::cos(spin), r * std::sin(spin), 0};
      break;
    }
  }
  Transform* t = transform();
  bool world = main.simulationSpace == SimulationSpace::World;
  // World space fixes the position at birth, so moving the object later leaves live particles
  // where they are. Velocity takes only the rotation, so the object's scale doesn't change the
  // speed.
  p.position = world ? t->TransformPoint(offset) : offset;
  Vector3 v = dir * Draw(main.startSpeed);
  p.velocity = world ? t->rotation() * v : v;
  // The floor keeps the division by lifetime in AppendGeometry defined.
  p.lifetime = std::max(1e-3f, Draw(main.startLifetime));
  p.size = Draw(main.startSize);
  p.color = main.startColor;
  m_particles.push_back(p);
}

void ParticleSystem::OnFrame() { Simulate(Time::deltaTime); }

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Age first, so a particle spawned this step starts at age 0.
  Vector3 gravity{0, -kGravity * main.gravityModifier, 0};
  for (Particle& p : m_particles) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  m_particles.erase(
      std::remove_if(m_particles.begin(), m_particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      m_particles.end());
  if (!m_playing) return;

  // Walk the cycle in pieces that end at a cycle boundary; a burst fires in the piece whose
  // half-open span [from, to) holds its time.
  float remaining = dt;
  do {
    // With duration 5, m_time 4.9 and dt 0.3, the pieces are 0.1 and 0.2 long. A duration of 0 or
    // less gives a single piece and a clock that doesn't wrap. cycleLeft turns negative if
    // duration is shortened below m_time, hence the clamp to zero.
    float cycleLeft = main.duration > 0 ? main.duration - m_time : remaining;
    float step = std::max(0.0f, std::min(remaining, cycleLeft));
    float from = m_time, to = m_time + step;
    if (emission.enabled) {
      for (const Burst& b : emission.bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
      m_emitDebt += emission.rateOverTime * step;
      // Only whole particles are emitted and the fraction is carried over: at rate 10 with steps
      // of 0.25, a debt of 2.5 emits 2, and the next, 3.0, emits 3.
      int n = static_cast<int>(m_emitDebt);
      m_emitDebt -= static_cast<float>(n);
      Emit(n);
    }
    m_time = to;
    remaining -= step;
    if (main.duration > 0 && m_time >= main.duration) {
      if (!main.loop) {
        m_playing = false;
        break;
      }
      m_time = 0;
    }
  } while (remaining > 0);
}

void ParticleSystem::AppendGeometry(const Camera& camera, CameraPass& pass, RenderStats& stats) {
  ImmediateBatch batch;
  // The batch holds a raw pointer, so the texture must stay alive until the frame is drawn.
  batch.texture = material && material->mainTexture ? material->mainTexture.get() : SoftDot();
  batch.additive = material && material->shader == ShaderKind::Additive;
  Color tint = material ? material->color : Color::white();
  Vector3 right = camera.transform()->right(), up = camera.transform()->up();
  bool local = main.simulationSpace == SimulationSpace::Local;
  Matrix4 toWorld = transform()->localToWorldMatrix();
  batch.vertices.reserve(m_particles.size() * 6);
  for (const Particle& p : m_particles) {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    Color c = overLifetime.colorEnabled ? Color::Lerp(p.color, overLifetime.endColor, t) : p.color;
    c = c * tint;
    float size = p.size * (overLifetime.sizeEnabled ? 1.0f + (overLifetime.endSizeMultiplier - 1.0f) * t : 1.0f);
    // Only the centre goes through the object's matrix, so its scale spreads local particles apart
    // without enlarging their quads.
    Vector3 centre = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
    Vector3 r = right * (size * 0.5f), u = up * (size * 0.5f);
    ImmediateVertex q[4] = {{centre - r - u, {0, 0}, c},
                            {centre + r - u, {1, 0}, c},
                            {centre + r + u, {1, 1}, c},
                            {centre - r + u, {0, 1}, c}};
    for (int i : {0, 1, 2, 0, 2, 3}) batch.vertices.push_back(q[i]);
  }
  stats.particles += static_cast<int>(m_particles.size());
  batch.depth = pass.view.MultiplyPoint3x4(transform()->position()).z;
  pass.immediate.push_back(std::move(batch));
}

}  // namespace engine
