/*
 * Keeps an enum's names and values as an ordered list and looks up either one from the other.
 * Parse builds the list from the text of an enumerator list, with ParseInteger reading the
 * explicit values, while FromNames numbers plain names from 0. NameOf and ValueOf scan from the
 * front, so when A and B share the value 1, NameOf(1) gives "A" though ValueOf still finds both.
 */
#include "engine/reflect/enum_info.h"

#include <cassert>
#include <cctype>
#include <charconv>

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<long long> ParseInteger(std::string_view s) {
  s = Trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s = Trim(s.substr(1));
  }
  int base = 10;
  // A prefix needs a digit after it: "0x1F" becomes 31 in base 16, while a bare "0x" stays in base
  // 10 and fails the end check below.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  long long v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return negative ? -v : v;
}

}  // namespace

EnumInfo::EnumInfo(std::string typeName, std::vector<Entry> entries)
    : m_typeName(std::move(typeName)), m_entries(std::move(entries)) {}

EnumInfo EnumInfo::Parse(std::string typeName, std::string_view enumerators) {
  std::vector<Entry> entries;
  long long next = 0;
  while (!Trim(enumerators).empty()) {
    const size_t comma = enumerators.find(',');
    std::string_view item = Trim(enumerators.substr(0, comma));
    enumerators = comma == std::string_view::npos ? std::string_view{} : enumerators.substr(comma + 1);
    if (item.empty()) continue;  // a trailing comma
    const size_t eq = item.find('=');
    if (eq != std::string_view::npos) {
      auto value = ParseInteger(item.substr(eq + 1));
      assert(value && "ENGINE_ENUM values must be integer literals");
      // An explicit value moves the running count, which goes on from there: "A = 3, B, C = 0x10,
      // D" gives 3, 4, 16 and 17.
      if (value) next = *value;
      item = Trim(item.substr(0, eq));
    }
    entries.push_back({std::string(item), next});
    ++next;
  }
  return EnumInfo(std::move(typeName), std::move(entries));
}

EnumInfo EnumInfo::FromNames(std::string typeName, std::initializer_list<const char*> names) {
  std::vector<Entry> entries;
  long long v = 0;
  for (const char* n : names) entries.push_back({n, v++});
  return EnumInfo(std::move(typeName), std::move(entries));
}

const std::string* EnumInfo::NameOf(long long value) const {
  for (const Entry& e : m_entries)
    if (e.value == value) return &e.name;
  return nullptr;
}

std::optional<long long> EnumInfo::ValueOf(std::string_view name) const {
  for (const Entry& e : m_entries)
    if (e.name == name) return e.value;
  return std::nullopt;
}

}  // namespace engine
