#include "engine/reflect/record.h"

#include <cxxabi.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace engine {

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::Bool: return "bool";
    case FieldKind::String: return "string";
    case FieldKind::Enum: return "enum";
    case FieldKind::Vector2: return "Vector2";
    case FieldKind::Vector3: return "Vector3";
    case FieldKind::Color: return "Color";
    case FieldKind::Curve: return "AnimationCurve";
    case FieldKind::Record: return "record";
    case FieldKind::List: return "list";
    case FieldKind::Reference: return "reference";
  }
  return "?";
}

std::string TypeName(const TypeInfo& type) {
  switch (type.kind) {
    case FieldKind::Enum: return type.enumInfo->typeName();
    case FieldKind::Record: return type.record().name();
    case FieldKind::List: return "list of " + TypeName(type.element());
    case FieldKind::Reference: return std::string(type.referenceKind) + " name";
    default: return FieldKindName(type.kind);
  }
}

namespace reflect_detail {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop namespaces but keep template arguments whole: "a::B<c::D>" -> "B<c::D>".
  const size_t angle = name.find('<');
  const size_t colon = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  if (colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

bool FitsInt(long long v) { return v >= INT_MIN && v <= INT_MAX; }

}  // namespace reflect_detail

FieldValue FieldInfo::Get(const void* record) const { return m_get ? m_get(record) : FieldValue{}; }

bool FieldInfo::Set(void* record, const FieldValue& value) const { return m_set ? m_set(record, value) : false; }

const FieldInfo* RecordType::Find(std::string_view fieldName) const {
  for (const FieldInfo& f : m_fields)
    if (f.name() == fieldName) return &f;
  return nullptr;
}

void RecordType::CopyFrom(void* dst, const void* src) const {
  if (dst == src) return;
  for (const FieldInfo& f : m_fields) {
    if (void* d = f.Address(dst)) f.type().copy(d, f.Address(src));
    else f.Set(dst, f.Get(src));
  }
}

bool RecordType::SetField(void*, std::string_view, std::string_view, std::string* error) const {
  if (error) *error = "not implemented";
  return false;
}

std::optional<std::string> RecordType::GetField(const void*, std::string_view) const { return std::nullopt; }

}  // namespace engine
