/*
 * Adds a fixed yaw step per frame, without scaling by delta time.
 */
#include "game/driving/gr_cam_rotate.h"

#include "engine/runtime/scene_object.h"

void GRCamRotate::OnFrame() { transform()->Rotate(engine::Vector3::up(), kDegreesPerFrame, engine::Space::Self); }
