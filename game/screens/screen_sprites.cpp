#include "game/screens/screen_sprites.h"

#include <map>

namespace {
std::map<std::string, std::shared_ptr<engine::Sprite>>& Table() {
  static std::map<std::string, std::shared_ptr<engine::Sprite>> table;
  return table;
}
}  // namespace

void ScreenSprites::Register(const std::string& path, std::shared_ptr<engine::Sprite> sprite) {
  Table()[path] = std::move(sprite);
}

std::shared_ptr<engine::Sprite> ScreenSprites::Get(const std::string& path) {
  auto it = Table().find(path);
  return it == Table().end() ? nullptr : it->second;
}

bool ScreenSprites::Has(const std::string& path) { return Table().count(path) != 0; }

void ScreenSprites::Clear() { Table().clear(); }
