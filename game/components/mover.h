#pragma once
// Movers: components that MoverActivator drives through a cycle. Each mover takes its current
// local value as origin on Reset, shifts it by a random offset, and interpolates between a start
// and an end offset around that base through an authored curve.
#include "engine/core/curve.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"

namespace Bramblet::Interfaces {

class IResettable {
 public:
  virtual ~IResettable() = default;
  virtual void Reset() = 0;
};

}  // namespace Bramblet::Interfaces

class Mover : public engine::Script {
 public:
  // Shadows the authoring tools' Reset on purpose: both mean "take the current state as origin".
  void Reset() override {}
  virtual void UpdatePos(float ratio) { (void)ratio; }
  virtual void TimerCompleted() {}
};

class Positioner : public Mover {
 public:
  engine::Vector3 origPos, basePos;
  engine::Vector3 StartPos, EndPos;  // offsets from the base, local units
  engine::Vector3 PosRange;          // random half-range of the base shift per axis
  engine::Curve curve = engine::Curve::Linear(0, 0, 1, 1);
  bool ReverseCurveY = false;

  void Reset() override;
  void UpdatePos(float ratio) override;
};

class Rotator : public Mover {
 public:
  engine::Vector3 origRot, baseRot;  // Euler angles, degrees
  engine::Vector3 StartRot, EndRot;  // degrees
  engine::Vector3 RotRange;          // degrees
  engine::Curve curve = engine::Curve::Linear(0, 0, 1, 1);
  bool RandomDir = false;
  float dir = 1.0f;  // 1 or -1

  void Reset() override;
  void UpdatePos(float ratio) override;
};

class Scaler : public Mover {
 public:
  engine::Vector3 origSca, baseSca;
  engine::Vector3 StartSca, EndSca;
  engine::Vector3 ScaRange;
  engine::Curve curve = engine::Curve::Linear(0, 0, 1, 1);

  void Reset() override;
  void UpdatePos(float ratio) override;
};
