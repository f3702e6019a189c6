/*
 * Passes a timer's progress to the movers on one object. A reset draws a start phase, collects the
 * movers, places them at that phase and starts the timer there. Physics steps then feed them the
 * timer's ratio.
 */
#include "game/components/mover_activator.h"

#include "engine/runtime/scene_object.h"
#include "game/components/utils.h"

void MoverActivator::OnCreate() {
  timer = Timer::AddTimer(transform(), "timer");
  m_timerComplete = timer->TimerComplete.Add(this, &MoverActivator::OnTimerComplete);
}

void MoverActivator::OnFirstFrame() { Reset(); }

void MoverActivator::Reset() {
  state = State::Inactive;
  hasReseted = true;
  currentStartDuration = StartDuration.Random();
  moverList.clear();
  for (Mover* m : sceneObject()->GetAll<Mover>()) moverList.emplace_back(m);
  for (auto& m : moverList) {
    if (!m) continue;
    m->Reset();
    m->UpdatePos(currentStartDuration);
  }
  Activate();
}

void MoverActivator::Activate() {
  if (!timer) return;
  // With a MoveDuration of 2, no range and a phase of 0.25, the cycle starts as if 0.5 seconds had
  // passed.
  timer->Reset(MoveDuration + Utils::RandomMod(MoveDurationRange), currentStartDuration, Repeat);
  state = State::Active;
}

void MoverActivator::OnPhysicsStep() {
  if (!hasReseted) Reset();
  if (timer && timer->Active()) {
    const float ratio = timer->Ratio();
    for (auto& m : moverList)
      if (m) m->UpdatePos(ratio);
  }
}

void MoverActivator::OnTimerComplete() {
  // By now the timer has stopped or begun its next cycle, so its ratio no longer reads 1 and the
  // end position must be set here.
  for (auto& m : moverList)
    if (m) m->UpdatePos(1.0f);
  if (!Repeat) state = State::Complete;
}

void MoverActivator::OnDestroyed() {
  // The timer was made for this activator; when only the component goes, its timer goes too.
  if (!timer) return;
  m_timerComplete.End();
  Object::Destroy(timer->sceneObject());
}
