#pragma once
// ReverseButton: a drive/reverse switch. Its caption names the state a press switches to.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ReverseButton : public engine::Script {
 public:
  enum class State { Drive = 0, Reverse = 1 };

  State state = State::Drive;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Image> im;

  static inline engine::Ref<ReverseButton> Inst;

  void OnCreate() override;
  void ButtonPressed();

 private:
  void SetDrive();
  void SetReverse();
};
