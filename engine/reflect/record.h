#pragma once
// Field tables for records: every authored record type (tables, tuning records, road settings)
// lists its public fields once, in declaration order, with their attributes. JSON loading,
// CopyFrom, SetField and the debug panel all work from that table.
//
// Declaring a record:
//   struct ColorUpgradeProgress {
//     float MaxProgress = 0.0f;  // fraction 0..1
//     engine::Color Color;
//     static void Reflect(engine::RecordFields<ColorUpgradeProgress>& f) {
//       ENGINE_FIELD(f, MaxProgress).Header("Band").Range(0, 1).Hint("upper end of the band");
//       ENGINE_FIELD(f, Color);
//     }
//   };
// A free function `void Reflect(engine::RecordFields<T>&)` in T's namespace works as well.
// Field types: int, float, double, bool, std::string, named enums (enum_info.h), Vector2, Vector3,
// Color, Curve, other records, std::vector of any of these, and by-name references
// (TemplateRef, AssetRef<T>). A record must be default-constructible and copyable.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/curve.h"
#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/references.h"

namespace engine {

enum class FieldKind { Int, Float, Bool, String, Enum, Vector2, Vector3, Color, Curve, Record, List, Reference };

// "int", "float", "bool", "string", "enum", "Vector2", "Vector3", "Color", "Curve",
// "record", "list", "reference".
const char* FieldKindName(FieldKind kind);

// A scalar field's value: ints and enums as long long, floats as double, strings and reference
// names as std::string.
using FieldValue = std::variant<std::monostate, long long, double, bool, std::string, Vector2, Vector3, Color, Curve>;

class RecordType;

// What the table knows about one value type; made once per C++ type by TypeOf<V>().
struct TypeInfo {
  FieldKind kind = FieldKind::Int;
  const std::type_info* cppType = nullptr;
  const EnumInfo* enumInfo = nullptr;       // Enum
  const RecordType& (*record)() = nullptr;  // Record (looked up lazily: records may nest)
  const TypeInfo& (*element)() = nullptr;   // List
  const char* referenceKind = nullptr;      // Reference: "Template", "Asset"
  // Scalar kinds (all but Record and List). `set` returns false when the value has the wrong
  // alternative or does not fit (an int out of range, an enum value without a name).
  FieldValue (*get)(const void* p) = nullptr;
  bool (*set)(void* p, const FieldValue& v) = nullptr;
  // List kind.
  size_t (*size)(const void* p) = nullptr;
  void (*resize)(void* p, size_t n) = nullptr;
  void* (*at)(void* p, size_t i) = nullptr;
  // Every kind: dst = src.
  void (*copy)(void* dst, const void* src) = nullptr;
};

// Human-readable name of a type: "int", "PlayerResult", "list of ColorUpgradeProgress".
std::string TypeName(const TypeInfo& type);

template <class V>
const TypeInfo& TypeOf();

struct FieldAttributes {
  std::string header;  // a section header shown above this field
  std::string label;   // display label; the field name when empty
  std::string hint;    // tooltip text
  bool hasRange = false;
  float rangeMin = 0.0f, rangeMax = 0.0f;
};

class FieldInfo {
 public:
  const std::string& name() const { return m_name; }
  const TypeInfo& type() const { return *m_type; }
  FieldKind kind() const { return m_type->kind; }
  const FieldAttributes& attributes() const { return m_attributes; }
  const std::string& header() const { return m_attributes.header; }
  const std::string& label() const { return m_attributes.label.empty() ? m_name : m_attributes.label; }
  const std::string& hint() const { return m_attributes.hint; }

  // Where the value lives inside `record`; nullptr for a getter/setter property.
  void* Address(void* record) const { return m_address ? m_address(record) : nullptr; }
  const void* Address(const void* record) const { return m_address ? m_address(const_cast<void*>(record)) : nullptr; }
  // Scalar kinds only (monostate / false otherwise).
  FieldValue Get(const void* record) const;
  bool Set(void* record, const FieldValue& value) const;
  // Typed access to a member field; nullptr when V is not the field's type or it is a property.
  template <class V>
  V* As(void* record) const {
    return m_type == &TypeOf<V>() ? static_cast<V*>(Address(record)) : nullptr;
  }
  template <class V>
  const V* As(const void* record) const {
    return m_type == &TypeOf<V>() ? static_cast<const V*>(Address(record)) : nullptr;
  }

 private:
  template <class T>
  friend class RecordFields;
  friend class RecordType;

  std::string m_name;
  const TypeInfo* m_type = nullptr;
  FieldAttributes m_attributes;
  std::function<void*(void*)> m_address;
  std::function<FieldValue(const void*)> m_get;         // properties
  std::function<bool(void*, const FieldValue&)> m_set;  // properties
};

class RecordType {
 public:
  template <class T>
  static const RecordType& Of();

  const std::string& name() const { return m_name; }
  const std::vector<FieldInfo>& fields() const { return m_fields; }
  const FieldInfo* Find(std::string_view fieldName) const;

  // Copies every field of the table from src to dst (fields outside the table are left alone).
  void CopyFrom(void* dst, const void* src) const;
  // Sets the value at `path` ("Speed", "Bands[2].MaxProgress", "Curve") from text: numbers,
  // true/false/1/0, enum names or numbers, "x,y[,z]" vectors, "#RRGGBB[AA]" or "r,g,b[,a]"
  // colours, reference names. On failure returns false, leaves the record unchanged and puts the
  // reason in *error. A list's size grows to admit an index one past its end.
  bool SetField(void* record, std::string_view path, std::string_view text, std::string* error = nullptr) const;
  // The value at `path` in the same text form; nullopt for an unknown path or a composite value.
  std::optional<std::string> GetField(const void* record, std::string_view path) const;

  // Fresh default-constructed instances, for code that holds records only through their table.
  void* (*create)() = nullptr;
  void (*destroy)(void*) = nullptr;
  const std::type_info* cppType = nullptr;

 private:
  template <class T>
  friend class RecordFields;
  std::string m_name;
  std::vector<FieldInfo> m_fields;
};

// Builder handed to a record's Reflect function.
template <class T>
class RecordFields {
 public:
  using Record = T;

  class FieldBuilder {
   public:
    FieldBuilder& Header(std::string text) {
      attrs().header = std::move(text);
      return *this;
    }
    FieldBuilder& Label(std::string text) {
      attrs().label = std::move(text);
      return *this;
    }
    FieldBuilder& Hint(std::string text) {
      attrs().hint = std::move(text);
      return *this;
    }
    FieldBuilder& Range(float min, float max) {
      attrs().hasRange = true;
      attrs().rangeMin = min;
      attrs().rangeMax = max;
      return *this;
    }

   private:
    friend class RecordFields;
    FieldBuilder(RecordType& type, size_t index) : m_type(type), m_index(index) {}
    FieldAttributes& attrs() { return m_type.m_fields[m_index].m_attributes; }
    RecordType& m_type;
    size_t m_index;
  };

  explicit RecordFields(RecordType& type) : m_type(type) {}

  // The record's display name (defaults to the C++ type name without namespaces).
  void Name(std::string name) { m_type.m_name = std::move(name); }

  template <class V>
  FieldBuilder Field(std::string name, V T::*member) {
    FieldInfo f;
    f.m_name = std::move(name);
    f.m_type = &TypeOf<V>();
    f.m_address = [member](void* r) -> void* { return &(static_cast<T*>(r)->*member); };
    const TypeInfo* type = f.m_type;
    f.m_get = [type, member](const void* r) {
      return type->get ? type->get(&(static_cast<const T*>(r)->*member)) : FieldValue{};
    };
    f.m_set = [type, member](void* r, const FieldValue& v) {
      return type->set ? type->set(&(static_cast<T*>(r)->*member), v) : false;
    };
    return Add(std::move(f));
  }

  // A field reached through a getter and setter instead of a member (scalar types only).
  template <class V>
  FieldBuilder Property(std::string name, std::function<V(const T&)> getter, std::function<void(T&, const V&)> setter) {
    static_assert(!std::is_class_v<V> || std::is_same_v<V, std::string> || std::is_same_v<V, Vector2> ||
                      std::is_same_v<V, Vector3> || std::is_same_v<V, Color> || std::is_same_v<V, Curve>,
                  "properties hold scalar values; use a member field for records and lists");
    FieldInfo f;
    f.m_name = std::move(name);
    f.m_type = &TypeOf<V>();
    const TypeInfo* type = f.m_type;
    f.m_get = [type, getter](const void* r) {
      V v = getter(*static_cast<const T*>(r));
      return type->get(&v);
    };
    f.m_set = [type, getter, setter](void* r, const FieldValue& value) {
      V v = getter(*static_cast<T*>(r));
      if (!type->set(&v, value)) return false;
      setter(*static_cast<T*>(r), v);
      return true;
    };
    return Add(std::move(f));
  }

 private:
  FieldBuilder Add(FieldInfo f) {
    m_type.m_fields.push_back(std::move(f));
    return FieldBuilder(m_type, m_type.m_fields.size() - 1);
  }
  RecordType& m_type;
};

template <class T>
concept Reflectable = std::is_default_constructible_v<T> && std::is_copy_assignable_v<T> &&(
    requires(RecordFields<T>& f) { T::Reflect(f); } || requires(RecordFields<T> & f) { Reflect(f); });

// Copies the table's fields of src into dst.
template <Reflectable T>
void CopyFrom(T& dst, const T& src) {
  RecordType::Of<T>().CopyFrom(&dst, &src);
}

template <Reflectable T>
bool SetField(T& record, std::string_view path, std::string_view text, std::string* error = nullptr) {
  return RecordType::Of<T>().SetField(&record, path, text, error);
}

template <Reflectable T>
std::optional<std::string> GetField(const T& record, std::string_view path) {
  return RecordType::Of<T>().GetField(&record, path);
}

// ---- implementation details ------------------------------------------------------------------

namespace reflect_detail {

template <class V>
struct ListTraits : std::false_type {};
template <class E, class A>
struct ListTraits<std::vector<E, A>> : std::true_type {
  using Element = E;
};

std::string ShortTypeName(const std::type_info& type);
bool FitsInt(long long v);
// A finite double beyond float's range has no float value (the conversion would be undefined).
template <class V>
bool FitsFloat(double d) {
  return std::is_same_v<V, double> || !(d > 3.4028234663852886e38 || d < -3.4028234663852886e38);
}

template <class V>
TypeInfo MakeType() {
  TypeInfo t;
  t.cppType = &typeid(V);
  t.copy = [](void* d, const void* s) { *static_cast<V*>(d) = *static_cast<const V*>(s); };
  if constexpr (std::is_same_v<V, bool>) {
    t.kind = FieldKind::Bool;
    t.get = [](const void* p) { return FieldValue{*static_cast<const bool*>(p)}; };
    t.set = [](void* p, const FieldValue& v) {
      if (auto* b = std::get_if<bool>(&v)) {
        *static_cast<bool*>(p) = *b;
        return true;
      }
      return false;
    };
  } else if constexpr (std::is_same_v<V, int>) {
    t.kind = FieldKind::Int;
    t.get = [](const void* p) { return FieldValue{static_cast<long long>(*static_cast<const int*>(p))}; };
    t.set = [](void* p, const FieldValue& v) {
      auto* i = std::get_if<long long>(&v);
      if (!i || !FitsInt(*i)) return false;
      *static_cast<int*>(p) = static_cast<int>(*i);
      return true;
    };
  } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
    t.kind = FieldKind::Float;
    t.get = [](const void* p) { return FieldValue{static_cast<double>(*static_cast<const V*>(p))}; };
    t.set = [](void* p, const FieldValue& v) {
      if (auto* i = std::get_if<long long>(&v)) {
        *static_cast<V*>(p) = static_cast<V>(*i);
        return true;
      }
      auto* d = std::get_if<double>(&v);
      if (!d || !FitsFloat<V>(*d)) return false;
      *static_cast<V*>(p) = static_cast<V>(*d);
      return true;
    };
  } else if constexpr (std::is_same_v<V, std::string>) {
    t.kind = FieldKind::String;
    t.get = [](const void* p) { return FieldValue{*static_cast<const std::string*>(p)}; };
    t.set = [](void* p, const FieldValue& v) {
      if (auto* s = std::get_if<std::string>(&v)) {
        *static_cast<std::string*>(p) = *s;
        return true;
      }
      return false;
    };
  } else if constexpr (std::is_enum_v<V>) {
    static_assert(NamedEnum<V>, "give the enum names with ENGINE_ENUM or ENGINE_ENUM_NAMES");
    t.kind = FieldKind::Enum;
    t.enumInfo = &EnumInfoOf<V>();
    t.get = [](const void* p) { return FieldValue{static_cast<long long>(*static_cast<const V*>(p))}; };
    t.set = [](void* p, const FieldValue& v) {
      auto* i = std::get_if<long long>(&v);
      if (!i || !EnumInfoOf<V>().Contains(*i)) return false;
      *static_cast<V*>(p) = static_cast<V>(*i);
      return true;
    };
  } else if constexpr (std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> || std::is_same_v<V, Color> ||
                       std::is_same_v<V, Curve>) {
    if constexpr (std::is_same_v<V, Vector2>) t.kind = FieldKind::Vector2;
    if constexpr (std::is_same_v<V, Vector3>) t.kind = FieldKind::Vector3;
    if constexpr (std::is_same_v<V, Color>) t.kind = FieldKind::Color;
    if constexpr (std::is_same_v<V, Curve>) t.kind = FieldKind::Curve;
    t.get = [](const void* p) { return FieldValue{*static_cast<const V*>(p)}; };
    t.set = [](void* p, const FieldValue& v) {
      if (auto* x = std::get_if<V>(&v)) {
        *static_cast<V*>(p) = *x;
        return true;
      }
      return false;
    };
  } else if constexpr (std::is_base_of_v<NamedReference, V>) {
    t.kind = FieldKind::Reference;
    t.referenceKind = V::kReferenceKind;
    t.get = [](const void* p) { return FieldValue{static_cast<const V*>(p)->name}; };
    t.set = [](void* p, const FieldValue& v) {
      if (auto* s = std::get_if<std::string>(&v)) {
        static_cast<V*>(p)->name = *s;
        return true;
      }
      return false;
    };
  } else if constexpr (ListTraits<V>::value) {
    using E = typename ListTraits<V>::Element;
    static_assert(!std::is_same_v<E, bool>, "use std::vector<int> for a list of flags");
    t.kind = FieldKind::List;
    t.element = []() -> const TypeInfo& { return TypeOf<E>(); };
    t.size = [](const void* p) { return static_cast<const V*>(p)->size(); };
    t.resize = [](void* p, size_t n) { static_cast<V*>(p)->resize(n); };
    t.at = [](void* p, size_t i) -> void* { return &(*static_cast<V*>(p))[i]; };
  } else {
    static_assert(Reflectable<V>, "field type has no field table: give it a Reflect function");
    t.kind = FieldKind::Record;
    t.record = []() -> const RecordType& { return RecordType::Of<V>(); };
  }
  return t;
}

}  // namespace reflect_detail

template <class V>
const TypeInfo& TypeOf() {
  static const TypeInfo info = reflect_detail::MakeType<V>();
  return info;
}

template <class T>
const RecordType& RecordType::Of() {
  static_assert(Reflectable<T>, "record type has no field table: give it a Reflect function");
  static const RecordType type = [] {
    RecordType rt;
    rt.m_name = reflect_detail::ShortTypeName(typeid(T));
    rt.cppType = &typeid(T);
    rt.create = []() -> void* { return new T(); };
    rt.destroy = [](void* p) { delete static_cast<T*>(p); };
    RecordFields<T> fields(rt);
    if constexpr (requires(RecordFields<T> & f) { T::Reflect(f); }) {
      T::Reflect(fields);
    } else {
      Reflect(fields);
    }
    return rt;
  }();
  return type;
}

}  // namespace engine

// One field of the record being declared: ENGINE_FIELD(f, Speed).Range(0, 10);
#define ENGINE_FIELD(f, member) (f).Field(#member, &std::remove_reference_t<decltype(f)>::Record::member)
