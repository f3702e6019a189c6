/*
 * Builds a tween that reads and writes the emitter's volume through a Ref, so both callbacks check
 * that the emitter still exists before touching it. A null source yields an empty Tween.
 */
#include "engine/audio/audio_tweens.h"

#include "engine/audio/sound_emitter.h"
#include "engine/runtime/object.h"
#include "engine/tween/tweens.h"

namespace engine {

Tween FadeTo(SoundEmitter* source, float toVolume, float duration) {
  if (!source) return {};
  Ref<SoundEmitter> ref(source);
  return Tweens::To([ref] { return ref ? ref->volume : 0.0f; },
                    [ref](float v) {
                      if (ref) ref->volume = v;
                    },
                    toVolume, duration)
      .SetTarget(source);
}

}  // namespace engine
