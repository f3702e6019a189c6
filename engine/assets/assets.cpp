#include "engine/assets/assets.h"

namespace engine {

std::filesystem::path Assets::Root() { return "assets"; }
void Assets::SetRoot(const std::filesystem::path&) {}
std::filesystem::path Assets::Resolve(std::string_view path) { return Root() / path; }
void Assets::ClearCache() {}
std::string Assets::ReadText(std::string_view path) { throw AssetError(std::string(path), "", "not implemented"); }
void Assets::LoadInto(const RecordType&, void*, std::string_view path) {
  throw AssetError(std::string(path), "", "not implemented");
}
void Assets::FromJsonInto(const RecordType&, void*, std::string_view, std::string_view source) {
  throw AssetError(std::string(source), "", "not implemented");
}
std::string Assets::ToJsonFrom(const RecordType&, const void*, int) { return "{}"; }
void Assets::SaveFrom(const RecordType&, const void*, std::string_view path) {
  throw AssetError(std::string(path), "", "not implemented");
}
std::shared_ptr<const void> Assets::GetShared(const RecordType&, std::string_view path) {
  throw AssetError(std::string(path), "", "not implemented");
}

}  // namespace engine
