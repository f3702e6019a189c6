#pragma once
// CoinSparkles: the bright burst where a coin is collected: a spray of golden sparks and a white
// flash that pops open and fades. A few bursts are made with the scene and reused in turn (the
// oldest one restarts when all are busy), so a pickup creates nothing, and once each burst has
// played its particle list has the room it needs.
#include <vector>

#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class ParticleSystem;
}

class CoinSparkles : public engine::Script {
 public:
  static constexpr int kPoolSize = 4;  // bursts alive at once: coins come in short rows
  static constexpr int kSparks = 16;   // particles per burst

  // The scene's sparkles; set on creation.
  static inline engine::Ref<CoinSparkles> Inst;

  // Plays a burst at `position` (world) from the scene's sparkles; nothing when it has none.
  static void PlayAt(const engine::Vector3& position);
  void Play(const engine::Vector3& position);

  int poolSize() const { return static_cast<int>(m_pool.size()); }
  // The sparks and the flash of one pooled burst.
  engine::ParticleSystem* burst(int index) const;
  engine::ParticleSystem* flash(int index) const;

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  std::vector<engine::Ref<engine::ParticleSystem>> m_pool;
  int m_next = 0;
};
