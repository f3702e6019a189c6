#pragma once
// MoverActivator: drives every Mover on its object through repeating cycles of a Timer, starting
// each run at a random phase so that rows of props do not move in step.
#include <vector>

#include "engine/runtime/object.h"
#include "game/components/mover.h"
#include "game/components/ranges.h"
#include "game/components/timer.h"

class MoverActivator : public engine::Script, public Bramblet::Interfaces::IResettable {
 public:
  enum class State { Inactive = 0, Active = 1, Complete = 2 };

  engine::Ref<Timer> timer;
  State state = State::Inactive;
  float MoveDuration = 2.0f;       // seconds per cycle
  float MoveDurationRange = 0.0f;  // seconds, random half-range added to MoveDuration
  bool Repeat = true;
  FloatRange StartDuration{0.0f, 0.0f};  // start phases, fractions of a cycle
  std::vector<engine::Ref<Mover>> moverList;
  float currentStartDuration = 0.0f;
  bool hasReseted = false;

  void Reset() override;
  void Activate();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnDestroyed() override;

 private:
  void OnTimerComplete();
  engine::Subscription m_timerComplete;
};
