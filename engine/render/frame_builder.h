#pragma once
// Module-internal: turns the scene into camera passes for the device.
#include "engine/render/render_device.h"

namespace engine {

// `culled` false takes in what lies outside each camera's view too (to prepare a scene's meshes,
// textures and programs before they come into view).
void BuildCameraPasses(FrameData& frame, RenderStats& stats, bool culled = true);

}  // namespace engine
