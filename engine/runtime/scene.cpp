/*
 * Keeps a table of recipes by name and turns loads by name into calls on Runtime, which holds the
 * active and persistent scenes. LoadScene checks the name and passes the request on without
 * building anything. RunRecipe is the step that finds the recipe and calls it.
 */
#include "engine/runtime/scene.h"

#include <map>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace engine {

namespace {
struct Registry {
  std::vector<std::string> order;
  std::map<std::string, Scenes::Recipe> recipes;
  Channel<Scene&> loaded;
};
// Built on first use, so scenes can register even from static initialisers in other files.
Registry& R() {
  static Registry r;
  return r;
}
}  // namespace

std::vector<SceneObject*> Scene::GetRootSceneObjects() const {
  std::vector<SceneObject*> out;
  for (Transform* t : m_roots) out.push_back(t->sceneObject());
  return out;
}

void Scenes::Register(const std::string& name, Recipe recipe) {
  // Registering a name again replaces its recipe but keeps its first place in the order.
  if (!R().recipes.count(name)) R().order.push_back(name);
  R().recipes[name] = std::move(recipe);
}

bool Scenes::IsRegistered(const std::string& name) { return R().recipes.count(name) > 0; }
std::vector<std::string> Scenes::registeredScenes() { return R().order; }

void Scenes::LoadScene(const std::string& name) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
    return;
  }
  Runtime::RequestSceneLoad(name);
}

void Scenes::RunRecipe(const std::string& name) {
  auto it = R().recipes.find(name);
  if (it != R().recipes.end() && it->second) it->second();
}

Scene& Scenes::GetActiveScene() { return Runtime::ActiveScene(); }
Scene& Scenes::persistentScene() { return Runtime::PersistentScene(); }
Channel<Scene&>& Scenes::sceneLoaded() { return R().loaded; }

}  // namespace engine
