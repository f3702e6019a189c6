/*
 * Keeps one table, shared by the whole program, from asset path to a sprite or to a maker that
 * builds the sprite on the first Get.
 */
#include "game/screens/screen_sprites.h"

#include <map>

namespace {
struct Entry {
  std::shared_ptr<engine::Sprite> sprite;
  std::function<std::shared_ptr<engine::Sprite>()> maker;  // empty once it has run
};
std::map<std::string, Entry>& Table() {
  // Built on first use, so a registration made during static initialisation finds it ready.
  static std::map<std::string, Entry> table;
  return table;
}
}  // namespace

void ScreenSprites::Register(const std::string& path, std::shared_ptr<engine::Sprite> sprite) {
  Table()[path] = Entry{std::move(sprite), {}};
}

void ScreenSprites::RegisterMaker(const std::string& path, std::function<std::shared_ptr<engine::Sprite>()> maker) {
  Table()[path] = Entry{nullptr, std::move(maker)};
}

std::shared_ptr<engine::Sprite> ScreenSprites::Get(const std::string& path) {
  auto it = Table().find(path);
  if (it == Table().end()) return nullptr;
  if (it->second.maker) {
    // Moved out first: the maker may register other paths, which can move map entries' contents.
    auto maker = std::move(it->second.maker);
    it->second.maker = nullptr;
    std::shared_ptr<engine::Sprite> sprite = maker();
    // Looked up afresh, as the maker may have cleared the table and left the iterator dangling. A
    // null result is stored too and the maker is not tried again.
    Table()[path].sprite = sprite;
    return sprite;
  }
  return it->second.sprite;
}

bool ScreenSprites::Has(const std::string& path) { return Table().count(path) != 0; }

void ScreenSprites::Clear() { Table().clear(); }
