#pragma once
// Tween shortcut on audio sources: fades the volume. The tween targets the source, so it dies
// silently with it.
#include "engine/tween/tween.h"

namespace engine {

class SoundEmitter;

Tween FadeTo(SoundEmitter* source, float toVolume, float duration);

}  // namespace engine
