#pragma once
// ScreenSprites: the pictures the screens show by the asset path a table names (a car's shop
// icon, its progress-bar icons). The content layer registers them, e.g. pictures rendered from
// the car models; a path nobody registered gives no sprite, and the image then shows its colour.
#include <memory>
#include <string>

#include "engine/render/sprite.h"

class ScreenSprites {
 public:
  static void Register(const std::string& path, std::shared_ptr<engine::Sprite> sprite);
  static std::shared_ptr<engine::Sprite> Get(const std::string& path);
  static bool Has(const std::string& path);
  static void Clear();
};
