#pragma once
// ScreenSprites: the pictures the screens show by the asset path a table names (a car's shop
// icon, its progress-bar icons). The content layer registers them, e.g. pictures rendered from
// the car models; a path nobody registered gives no sprite, and the image then shows its colour.
// A picture that costs something to make can be registered as its maker instead, which runs on
// the first Get of its path: a run that never shows the picture never pays for it.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/sprite.h"

class ScreenSprites {
 public:
  static void Register(const std::string& path, std::shared_ptr<engine::Sprite> sprite);
  static void RegisterMaker(const std::string& path, std::function<std::shared_ptr<engine::Sprite>()> maker);
  static std::shared_ptr<engine::Sprite> Get(const std::string& path);
  static bool Has(const std::string& path);
  static void Clear();
};
