#pragma once
// Animator: named integer, bool, float and trigger parameters that small procedural animations
// on the same object read each frame. A trigger stays set until an animation consumes it (or it
// is reset). ProceduralAnimation is the base of those animations; TriggerPunch and IdleMotion
// are the two the game's objects use.
#include <map>
#include <string>

#include "engine/core/vector3.h"
#include "engine/runtime/component.h"

namespace engine {

class Animator : public Script {
 public:
  bool executeAlways() const override { return true; }

  float speed = 1.0f;  // multiplies the time the animations see

  void SetInteger(const std::string& name, int value) { m_ints[name] = value; }
  int GetInteger(const std::string& name) const;  // 0 when unset
  void SetBool(const std::string& name, bool value) { m_bools[name] = value; }
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { m_floats[name] = value; }
  float GetFloat(const std::string& name) const;
  void SetTrigger(const std::string& name) { m_triggers[name] = true; }
  void ResetTrigger(const std::string& name) { m_triggers.erase(name); }
  bool IsTriggerSet(const std::string& name) const { return m_triggers.count(name) != 0; }
  // True once per SetTrigger: clears the trigger.
  bool ConsumeTrigger(const std::string& name);

 private:
  std::map<std::string, int> m_ints;
  std::map<std::string, bool> m_bools;
  std::map<std::string, float> m_floats;
  std::map<std::string, bool> m_triggers;
};

// Reads the Animator on its object each frame and moves the object.
class ProceduralAnimation : public Script {
 public:
  bool executeAlways() const override { return false; }
  void OnFrame() override;

 protected:
  // dt is the frame time scaled by the animator's speed.
  virtual void Animate(Animator& animator, float dt) = 0;
};

// On `trigger`, scales the object up by `punch` and back with a decaying wobble.
class TriggerPunch : public ProceduralAnimation {
 public:
  std::string trigger = "punch";
  Vector3 punch{0.25f, 0.25f, 0.25f};  // added to the scale at the peak (fraction of the rest scale)
  float duration = 0.5f;               // seconds
  bool playing() const { return m_elapsed < duration && m_active; }

 protected:
  void Animate(Animator& animator, float dt) override;

 private:
  bool m_active = false;
  float m_elapsed = 0;
  Vector3 m_restScale{1, 1, 1};
};

// Loops one of several idle motions chosen by the integer parameter `parameter`:
// 0 still, 1 bob up and down, 2 sway side to side, 3 hop, 4 turn in place; other values: still.
class IdleMotion : public ProceduralAnimation {
 public:
  std::string parameter = "random";
  float amplitude = 0.15f;  // world units (or tens of degrees for sway and turn)
  float frequency = 1.2f;   // cycles per second
  float phase() const { return m_time; }

 protected:
  void Animate(Animator& animator, float dt) override;

 private:
  bool m_haveRest = false;
  Vector3 m_restPosition;
  Vector3 m_restEuler;
  float m_time = 0;
};

}  // namespace engine
