#pragma once
// The loader scene, the first scene of every run: the game manager with the level list, the
// upgrades manager with the progression tables, and the services every level uses (the audio
// manager with its three sources, the haptics service, the tuning-record holder) under a scene
// keeper, all kept across scene loads. The game manager then loads the level at the saved
// position.
#include <string>
#include <vector>

#include "engine/runtime/template.h"

namespace engine {
class SceneObject;
}

namespace content::loader {

inline constexpr const char* kLoaderScene = "Loader";

// Registers the loader scene for this level list (scene names in play order).
void RegisterLoaderScene(std::vector<std::string> levelScenes);

// The level list last registered.
const std::vector<std::string>& LevelScenes();

// Builds what the loader scene holds, into the active scene; the game manager is told whether
// it sits in the loader (then it loads the saved level on its first frame).
engine::SceneObject* BuildLoaderContent(bool isLoaderScene);

// What a level scene opened without the loader makes: the loader's content, with a game manager
// that runs the open scene instead of loading one.
engine::Template GameManagerTemplate();

}  // namespace content::loader
