/*
 * Registers every light from construction to destruction, so that active() can scan the registry
 * and return null when none is running.
 */
#include "engine/render/light.h"

#include "engine/render/registry.h"
#include "engine/render/renderer.h"

namespace engine {

Light::Light() {
  RenderRegistry<Light>::Add(this);
  Renderer::EnsureHooks();
}
Light::~Light() { RenderRegistry<Light>::Remove(this); }

Light* Light::active() {
  for (Light* l : RenderRegistry<Light>::all())
    if (!l->isDestroying() && l->isRunning()) return l;
  return nullptr;
}

}  // namespace engine
