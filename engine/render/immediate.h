#pragma once
// Module-internal: components that build their triangles on the CPU every frame (particles,
// trails, sprites, debug shapes) register here; the frame builder asks each for its geometry.
#include "engine/render/render_device.h"

namespace engine {

class Camera;

class ImmediateSource {
 public:
  ImmediateSource();
  virtual ~ImmediateSource();
  ImmediateSource(const ImmediateSource&) = delete;
  ImmediateSource& operator=(const ImmediateSource&) = delete;
  // Appends geometry for `camera` to `pass`; only called while the source should draw.
  virtual void AppendGeometry(const Camera& camera, CameraPass& pass, RenderStats& stats) = 0;
  virtual bool drawsNow() const = 0;
  virtual int layerOfSource() const = 0;
};

}  // namespace engine
