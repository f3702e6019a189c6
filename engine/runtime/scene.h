#pragma once
// Scene and Scenes: scenes are built by registered recipes and loaded by name at the end of
// the frame; objects made persistent with KeepAcrossLoads survive loads.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/channel.h"

namespace engine {

class SceneObject;
class Transform;

class Scene {
 public:
  const std::string& name() const { return m_name; }
  int buildIndex() const { return m_buildIndex; }
  bool isLoaded() const { return m_loaded; }
  std::vector<SceneObject*> GetRootSceneObjects() const;
  int rootCount() const { return static_cast<int>(m_roots.size()); }

  // Owned and written by the runtime only.
  std::string m_name;
  int m_buildIndex = -1;
  bool m_loaded = true;
  std::vector<Transform*> m_roots;
};

class Scenes {
 public:
  using Recipe = std::function<void()>;
  // Registers a recipe that builds the scene's objects (into the active scene).
  static void Register(const std::string& name, Recipe recipe);
  static bool IsRegistered(const std::string& name);
  static std::vector<std::string> registeredScenes();
  // Replaces the active scene at the end of the current frame (or at once outside a frame).
  // Unknown names are logged as errors and change nothing.
  static void LoadScene(const std::string& name);
  static Scene& GetActiveScene();
  static Scene& persistentScene();
  // Raised after the new scene's objects have had OnCreate/OnEnabled.
  static Channel<Scene&>& sceneLoaded();
  // Runs a registered recipe into the active scene (used by the runtime when loading).
  static void RunRecipe(const std::string& name);
};

}  // namespace engine
