#pragma once
// Module-internal: turns the scene into camera passes for the device.
#include "engine/render/render_device.h"

namespace engine {

void BuildCameraPasses(FrameData& frame, RenderStats& stats);

}  // namespace engine
