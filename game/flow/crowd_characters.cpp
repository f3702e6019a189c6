/*
 * Both scripts make their random choice once, on the first frame, and nothing here changes it
 * afterwards.
 */
#include "game/flow/crowd_characters.h"

#include "engine/core/log.h"
#include "engine/core/quaternion.h"
#include "engine/core/random.h"
#include "engine/render/animator.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"

void RandomCharacterChooser::OnFirstFrame() {
  if (m_startActive) m_startActive->SetShown(false);
  if (!m_characters.empty()) {
    // Relies on Range excluding its upper bound: three characters give 0 to 2.
    const int pick = engine::Random::Range(0, static_cast<int>(m_characters.size()));
    if (engine::SceneObject* chosen = m_characters[static_cast<size_t>(pick)].get()) chosen->SetShown(true);
  }
  if (m_lookPoint) {
    engine::Vector3 dir = m_lookPoint->position() - transform()->position();
    // Without the height difference the group turns only about the vertical axis and stays
    // upright.
    dir.y = 0.0f;
    // A look point straight above or below gives no horizontal direction to turn to.
    if (dir.sqrMagnitude() > 1e-12f) transform()->SetRotation(engine::Quaternion::LookRotation(dir.normalized()));
  }
}

void ChararcterRandomAnimator::OnFirstFrame() {
  auto* animator = Get<engine::Animator>();
  if (!animator) {
    engine::Log::Warning("ChararcterRandomAnimator: no animator on " + sceneObject()->name());
    return;
  }
  animator->SetInteger("random", engine::Random::Range(0, kAnimationCount));
}
