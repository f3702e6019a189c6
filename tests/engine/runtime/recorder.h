/*
 * Each hook override writes one "id.hook" line and then, for three of the hooks, runs a callback
 * that a test may have set. The journal is a single vector for the whole test program, so lines
 * from several recorders show their relative order, and a test must clear it before it compares.
 */
#pragma once
// A script that writes every hook it receives into a shared journal, for lifecycle tests.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/scene_object.h"

namespace testing_rt {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Recorder : public engine::Script {
 public:
  explicit Recorder(std::string id = "r") : m_id(std::move(id)) {}
  std::function<void(Recorder&)> onAwake, onStart, onUpdate;

  // The note comes first, so anything the callback causes is journaled after this line.
  void OnCreate() override {
    Note("OnCreate");
    if (onAwake) onAwake(*this);
  }
  void OnEnabled() override { Note("OnEnabled"); }
  void OnFirstFrame() override {
    Note("OnFirstFrame");
    if (onStart) onStart(*this);
  }
  void OnFrame() override {
    Note("OnFrame");
    if (onUpdate) onUpdate(*this);
  }
  void OnPhysicsStep() override { Note("OnPhysicsStep"); }
  void OnLateFrame() override { Note("OnLateFrame"); }
  void OnDisabled() override { Note("OnDisabled"); }
  void OnDestroyed() override { Note("OnDestroyed"); }

  const std::string& id() const { return m_id; }

 private:
  void Note(const char* hook) { Journal().push_back(m_id + "." + hook); }
  std::string m_id;
};

}  // namespace testing_rt
