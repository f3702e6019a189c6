#pragma once
// Assets: authored data files under the assets folder, read into records through their field
// tables (engine/reflect/record.h).
//
// JSON form of a record: an object with one member per field, named as in the table. Missing
// members keep the constructor's defaults; unknown members are logged as warnings. Ints, floats,
// bools and strings are JSON scalars; enums are their names (a number naming a value is also
// accepted); Vector2/Vector3 are {"x":..,"y":..[,"z":..]} or [x, y(, z)]; Color is
// {"r","g","b"[,"a"]}, [r,g,b(,a)] or "#RRGGBB[AA]"; Curve is
// {"keys":[{"time","value","inTangent","outTangent"}...], "preWrapMode", "postWrapMode"};
// lists are arrays; references are the target's name (or null for none).
//
// The assets folder is $CRESTRUN_ASSETS when set, else the first "assets" folder found next to
// the executable or in one of its parent folders, else the installed data folder
// (share/crestrun/assets beside the executable's bin folder, then under /usr/local and /usr).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/reflect/record.h"

namespace engine {

class Assets {
 public:
  // The assets folder (see above); SetRoot overrides it, an empty path restores the search.
  static std::filesystem::path Root();
  static void SetRoot(const std::filesystem::path& root);

  // The search without $CRESTRUN_ASSETS, from an executable in `executableDir`: the folder found
  // (empty when none) and every place looked at, in order.
  struct Search {
    std::filesystem::path found;
    std::vector<std::filesystem::path> searched;
  };
  static Search FindFrom(const std::filesystem::path& executableDir);
  // For an error when no assets are found: the places searched and the variable that names the
  // folder.
  static std::string SearchReport();
  // An absolute path stays as it is; a relative one is taken under Root().
  static std::filesystem::path Resolve(std::string_view path);

  // Reads the JSON file at `path` into a fresh T. Throws AssetError.
  template <Reflectable T>
  static T Load(std::string_view path) {
    T record{};
    LoadInto(RecordType::Of<T>(), &record, path);
    return record;
  }
  // Like Load, but reads each path once and hands out the same shared instance afterwards
  // (tables and tuning records are shared by every component that uses them). Throws AssetError.
  template <Reflectable T>
  static std::shared_ptr<const T> Get(std::string_view path) {
    return std::static_pointer_cast<const T>(GetShared(RecordType::Of<T>(), path));
  }
  // Forgets every instance handed out by Get (holders keep theirs alive).
  static void ClearCache();

  // Writes `record` as JSON to `path` (under Root() when relative), replacing the file
  // atomically. Throws AssetError when the file cannot be written.
  template <Reflectable T>
  static void Save(const T& record, std::string_view path) {
    SaveFrom(RecordType::Of<T>(), &record, path);
  }

  // The same conversions on text; `source` names the text in errors.
  template <Reflectable T>
  static T FromJson(std::string_view json, std::string_view source = "<json>") {
    T record{};
    FromJsonInto(RecordType::Of<T>(), &record, json, source);
    return record;
  }
  template <Reflectable T>
  static std::string ToJson(const T& record, int indent = 2) {
    return ToJsonFrom(RecordType::Of<T>(), &record, indent);
  }

  // The file's bytes (for non-JSON data). Throws AssetError when missing or unreadable.
  static std::string ReadText(std::string_view path);

  // Type-erased forms of the above, for code that holds records only through their tables.
  static void LoadInto(const RecordType& type, void* record, std::string_view path);
  static void FromJsonInto(const RecordType& type, void* record, std::string_view json, std::string_view source);
  static std::string ToJsonFrom(const RecordType& type, const void* record, int indent = 2);
  static void SaveFrom(const RecordType& type, const void* record, std::string_view path);
  static std::shared_ptr<const void> GetShared(const RecordType& type, std::string_view path);
};

// A reference from one record to another asset file, by its path under the assets folder.
// T may be the record that holds the reference (it need not be complete here).
template <class T>
struct AssetRef : NamedReference {
  static constexpr const char* kReferenceKind = "Asset";

  AssetRef() = default;
  explicit AssetRef(std::string path) : NamedReference{std::move(path)} {}
  // The referenced record (shared, see Assets::Get); nullptr when the name is empty.
  // Throws AssetError when the file cannot be read.
  std::shared_ptr<const T> get() const { return empty() ? nullptr : Assets::Get<T>(name); }
};

}  // namespace engine
