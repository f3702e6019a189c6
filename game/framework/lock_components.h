#pragma once
// Authoring locks: remember a local position, rotation or scale and write it back when the
// authoring tools ask, so an object nudged by mistake snaps back.
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"

namespace Zestkit::Editing::Enums {

enum class LockType { None = 0, Position = 1, Rotation = 2, Scale = 4, All = 7 };

constexpr LockType operator|(LockType a, LockType b) {
  return static_cast<LockType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr LockType operator&(LockType a, LockType b) {
  return static_cast<LockType>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(LockType value, LockType flag) { return (value & flag) == flag; }

}  // namespace Zestkit::Editing::Enums

namespace Zestkit::Editing::Components {

class ILockComponent {
 public:
  virtual ~ILockComponent() = default;
  virtual void PerformLock() = 0;
};

// The locks work in the authoring tools, so their hooks run in authoring mode too. They are kept
// out of the inspector (hiddenInInspector) since they are managed by the tools.
class PositionLock : public engine::Script, public ILockComponent {
 public:
  engine::Vector3 Position;
  bool executeAlways() const override { return true; }
  bool hiddenInInspector() const { return true; }
  void OnCreate() override { UpdateCached(); }
  PositionLock* UpdateCached();
  void PerformLock() override;
};

class RotationLock : public engine::Script, public ILockComponent {
 public:
  engine::Vector3 Rotation;  // local Euler angles, degrees
  bool executeAlways() const override { return true; }
  bool hiddenInInspector() const { return true; }
  void OnCreate() override { UpdateCached(); }
  RotationLock* UpdateCached();
  void PerformLock() override;
};

class ScaleLock : public engine::Script, public ILockComponent {
 public:
  engine::Vector3 Scale;
  bool executeAlways() const override { return true; }
  bool hiddenInInspector() const { return true; }
  void OnCreate() override { UpdateCached(); }
  ScaleLock* UpdateCached();
  void PerformLock() override;
};

}  // namespace Zestkit::Editing::Components
