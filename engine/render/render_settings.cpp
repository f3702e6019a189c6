/*
 * Keeps one process-wide settings object; a reset overwrites it in place, so held references stay
 * valid.
 */
#include "engine/render/render_settings.h"

namespace engine {

RenderSettings& RenderSettings::current() {
  static RenderSettings s;
  return s;
}

void ResetRenderSettings() { RenderSettings::current() = RenderSettings{}; }

}  // namespace engine
