#pragma once
// The developer overlay of the game's developer mode: the live tuning panel behind a "DEV"
// button and a frame-rate readout, on a canvas drawn over everything else.
namespace engine {
class SceneObject;
}

namespace content::dev {

// Adds the overlay to the active scene. Uses the scene's DataHolder, or makes one from the
// authored tuning records when there is none. Returns the overlay's canvas object.
engine::SceneObject* AddDevOverlay();

}  // namespace content::dev
