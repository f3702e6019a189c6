// crestrun: for now a small demo scene stepped headless; later the game itself.
#include <cstdio>

#include "engine/core/log.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"

namespace {
class Spinner : public engine::Behaviour {
 public:
  void Update() override { transform()->Rotate(engine::Vector3{0, 90.0f * engine::Time::deltaTime, 0}); }
};
}  // namespace

int main() {
  using namespace engine;
  SceneManager::Register("Demo", [] {
    for (int i = 0; i < 3; ++i) {
      GameObject* go = GameObject::Create("Spinner " + std::to_string(i));
      go->transform()->SetPosition({static_cast<float>(i) * 2.0f, 0, 0});
      go->AddComponent<Spinner>();
    }
  });
  SceneManager::LoadScene("Demo");
  Runtime::RunFor(1.0f);
  for (GameObject* go : SceneManager::GetActiveScene().GetRootGameObjects()) {
    Vector3 e = go->transform()->eulerAngles();
    std::printf("%s at x=%.1f turned to yaw %.1f after %d frames\n", go->name().c_str(), go->transform()->position().x,
                e.y, Time::frameCount);
  }
  return 0;
}
