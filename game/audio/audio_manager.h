#pragma once
// AudioManager: STUB. Only the one-shot entry point the progression code calls exists, and it only
// logs; the real audio manager replaces this file.
#include <string>

#include "engine/core/log.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/shared_types.h"

class AudioManager : public engine::Behaviour {
 public:
  static inline engine::Ref<AudioManager> Instance;

  void PlayAudioOnce(AudioType type) {
    engine::Log::Info("AudioManager stub: play " + std::to_string(static_cast<int>(type)));
  }
};
