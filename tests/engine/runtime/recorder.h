#pragma once
// A behaviour that writes every hook it receives into a shared journal, for lifecycle tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/game_object.h"

namespace testing_rt {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Recorder : public engine::Behaviour {
 public:
  explicit Recorder(std::string id = "r") : m_id(std::move(id)) {}
  std::function<void(Recorder&)> onAwake, onStart, onUpdate;

  void Awake() override { Note("Awake"); if (onAwake) onAwake(*this); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); if (onStart) onStart(*this); }
  void Update() override { Note("Update"); if (onUpdate) onUpdate(*this); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  const std::string& id() const { return m_id; }

 private:
  void Note(const char* hook) { Journal().push_back(m_id + "." + hook); }
  std::string m_id;
};

}  // namespace testing_rt
