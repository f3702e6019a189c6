/*
 * Lets text name, create and configure the placer types. A table built on first use holds, for
 * each type, its name, its C++ type, a function that adds it to an object, a record of its
 * settable fields and the scene references it needs. Calls that take a type name search the table
 * by name, and calls that take a placer search it by the object's dynamic type; both then work
 * through the entry found. A type outside the table yields null, an empty result or false. A new
 * placer type needs a Reflect overload and an entry in Kinds.
 */
#include "game/placers/placer_fields.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <typeindex>

#include "engine/core/vector2.h"
#include "engine/physics/rigid_body.h"
#include "engine/reflect/record.h"
#include "engine/runtime/scene_object.h"
#include "game/placers/line_placer.h"
#include "game/placers/placer_brick_wall.h"
#include "game/placers/placer_circular.h"
#include "game/placers/placer_cube.h"
#include "game/placers/placer_pyramid.h"
#include "game/placers/placer_room.h"
#include "game/placers/placer_stacks.h"
#include "game/placers/rope_placer.h"
#include "game/placers/snake_placer.h"
#include "game/placers/sphere_placer.h"

using engine::RecordFields;
using engine::RecordType;
using engine::Vector3;

namespace PlacerFields {
namespace {

// Converts any float to a count without an out-of-range cast, which would be undefined. NaN and
// infinities become 0, halves round away from zero (2.5 gives 3, -2.5 gives -3), and 1e12 is held
// at the largest int. The clamp is done in double because a float cannot hold that limit exactly.
int ToCount(float v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::round(static_cast<double>(v));
  return static_cast<int>(std::clamp(r, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

// Integer grid sizes are read and written as vectors.
template <class T>
void CountsField(RecordFields<T>& f, const char* name, Vector3Int T::*member) {
  // The accessors capture the member pointer by value, as the record keeps using them after this
  // call returns. Counts pass through float, so they are exact only up to 16777216 in size.
  f.template Property<Vector3>(
      name,
      [member](const T& p) {
        const Vector3Int& v = p.*member;
        return Vector3{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
      },
      [member](T& p, const Vector3& v) {
        p.*member = {ToCount(v.x), ToCount(v.y), ToCount(v.z)};
      });
}

// Registers the base settings shared by the placer types. TemplateList and Active are left out, so
// they cannot be reached by field name.
template <class T>
void BaseFields(RecordFields<T>& f) {
  f.template Field<bool>("PlaceOnStartGameplay", &T::PlaceOnStartGameplay);
  f.template Field<bool>("AlwaysActive", &T::AlwaysActive);
  f.template Field<TemplateSelectionMethod>("SelectMethod", &T::SelectMethod);
}

// MakeKind picks the overload by the placer type. The strings are the keys that Set and Get look
// up, so renaming one breaks any text that uses the old key, and a member not listed here cannot
// be reached by name.
void Reflect(RecordFields<PlacerCube>& f) {
  CountsField(f, "Size", &PlacerCube::Size);
  f.Field("Margins", &PlacerCube::Margins);
  f.Field("MarginsMod", &PlacerCube::MarginsMod);
  f.Field("Offset", &PlacerCube::Offset);
  f.Field("ObjScale", &PlacerCube::ObjScale);
  f.Field("AlternatingOffset", &PlacerCube::AlternatingOffset);
  f.Field("ConstantOffset", &PlacerCube::ConstantOffset);
}

void Reflect(RecordFields<PlacerPyramid>& f) {
  CountsField(f, "Size", &PlacerPyramid::Size);
  f.Field("Margins", &PlacerPyramid::Margins);
  f.Field("Offset", &PlacerPyramid::Offset);
}

void Reflect(RecordFields<PlacerStacks>& f) {
  CountsField(f, "Size", &PlacerStacks::Size);
  f.Field("Margins", &PlacerStacks::Margins);
  f.Field("MarginsMod", &PlacerStacks::MarginsMod);
  f.Field("Offset", &PlacerStacks::Offset);
  f.Field("ScaleYChange", &PlacerStacks::ScaleYChange);
  f.Field("RotYChange", &PlacerStacks::RotYChange);
}

void Reflect(RecordFields<PlacerBrickWall>& f) {
  f.Field("Size", &PlacerBrickWall::Size);
  CountsField(f, "BrickCount", &PlacerBrickWall::BrickCount);
  f.Field("Offset", &PlacerBrickWall::Offset);
}

void Reflect(RecordFields<PlacerRoom>& f) {
  f.Field("Size", &PlacerRoom::Size);
  f.Field("WallsThickness", &PlacerRoom::WallsThickness);
  f.Field("showWalls", &PlacerRoom::showWalls);
  f.Field("showCeil", &PlacerRoom::showCeil);
  f.Field("showFloor", &PlacerRoom::showFloor);
}

void Reflect(RecordFields<PlacerCircular>& f) {
  f.Field("StartRad", &PlacerCircular::StartRad);
  f.Field("StartAngle", &PlacerCircular::StartAngle);
  f.Field("AngleChangePerRing", &PlacerCircular::AngleChangePerRing);
  f.Field("CoverPercent", &PlacerCircular::CoverPercent);
  f.Field("Circles", &PlacerCircular::Circles);
  f.Field("Interval", &PlacerCircular::Interval);
  f.Field("CircleInterval", &PlacerCircular::CircleInterval);
  f.Field("RotateDots", &PlacerCircular::RotateDots);
  f.Field("RotateDotAmount", &PlacerCircular::RotateDotAmount);
  f.Field("TemplateSize", &PlacerCircular::TemplateSize);
  f.Field("RandomRad", &PlacerCircular::RandomRad);
}

void Reflect(RecordFields<LinePlacer>& f) {
  f.Field("MarginsMod", &LinePlacer::MarginsMod);
  // The range travels as a two-part vector, x for min and y for max. The segment's end points are
  // not fields; they are set through SetAnchor.
  f.Property<engine::Vector2>(
      "PlaceRange",
      [](const LinePlacer& p) {
        return engine::Vector2{p.PlaceRange.min, p.PlaceRange.max};
      },
      [](LinePlacer& p, const engine::Vector2& v) { p.PlaceRange = FloatRange(v.x, v.y); });
  f.Field("OffSetList", &LinePlacer::OffSetList);
  f.Field("spaceBetweenObj", &LinePlacer::spaceBetweenObj);
  f.Field("RotOffsetAng", &LinePlacer::RotOffsetAng);
  f.Field("RotOffsetRad", &LinePlacer::RotOffsetRad);
}

void Reflect(RecordFields<SpherePlacer>& f) { f.Field("SphereDataList", &SpherePlacer::SphereDataList); }

// Head and Tail are scene references and are set as anchors instead.
void Reflect(RecordFields<SnakePlacer>& f) {
  f.Field("SectionSize", &SnakePlacer::SectionSize);
  f.Field("SectionInterval", &SnakePlacer::SectionInterval);
  f.Field("ConnectionVector", &SnakePlacer::ConnectionVector);
  f.Field("SectionCount", &SnakePlacer::SectionCount);
  f.Field("SectionMaxAngle", &SnakePlacer::SectionMaxAngle);
  f.Field("HeadInterval", &SnakePlacer::HeadInterval);
  f.Field("TailInterval", &SnakePlacer::TailInterval);
}

void Reflect(RecordFields<RopePlacer>& f) {
  f.Field("LinkCount", &RopePlacer::LinkCount);
  // Only x and z have a lasting effect: RopePlacer replaces y with the computed link length
  // whenever it builds links.
  f.Field("LinkScale", &RopePlacer::LinkScale);
  f.Field("LinkSpacing", &RopePlacer::LinkSpacing);
}

using BodyRef = engine::Ref<engine::RigidBody>;
using PointRef = engine::Ref<engine::Transform>;

// A scene reference that a placer needs, known by its role. The setter hides the concrete placer
// type, so anchors of different types fit in one list; a null object clears the reference.
struct Anchor {
  std::string role;
  std::function<void(ObjectPlacerBase&, engine::SceneObject*)> set;
};

template <class T>
Anchor BodyAnchor(std::string role, BodyRef T::*member) {
  return {std::move(role), [member](ObjectPlacerBase& p, engine::SceneObject* go) {
            engine::RigidBody* body = nullptr;
            if (go) {
              // A body already on the object keeps its settings. Only one added here is made
              // kinematic, so that gravity and the pull of the chain do not move an anchor that
              // had no physics before.
              body = go->Get<engine::RigidBody>();
              if (!body) {
                body = go->Add<engine::RigidBody>();
                body->SetIsKinematic(true);
              }
            }
            // The cast is unchecked. It holds because SetAnchor takes the setter from the entry
            // that matches the placer's exact type.
            static_cast<T&>(p).*member = body;
          }};
}

template <class T>
Anchor PointAnchor(std::string role, PointRef T::*member) {
  return {std::move(role), [member](ObjectPlacerBase& p, engine::SceneObject* go) {
            static_cast<T&>(p).*member = go ? go->transform() : nullptr;
          }};
}

// One table entry. The type index serves lookups that start from a placer, and the name serves
// those that start from text.
struct Kind {
  std::string name;
  std::type_index type;
  std::function<ObjectPlacerBase*(engine::SceneObject&)> add;
  RecordType fields;
  std::vector<Anchor> anchors;
};

template <class T>
Kind MakeKind(std::string name, std::vector<Anchor> anchors = {}) {
  // The record starts empty and is filled in place below. The name parameter has been moved from
  // here, so later code must read k.name.
  Kind k{std::move(name), std::type_index(typeid(T)),
         [](engine::SceneObject& go) -> ObjectPlacerBase* { return go.Add<T>(); }, RecordType{}, std::move(anchors)};
  RecordFields<T> f(k.fields);
  f.Name(k.name);
  BaseFields(f);
  Reflect(f);
  return k;
}

// The table is built once, on the first call, and is not changed afterwards. Find and Fields hand
// out pointers into it, so it must not grow or be reordered later. Its order is also the order of
// TypeNames.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = [] {
    std::vector<Kind> k;
    k.push_back(MakeKind<PlacerCube>("PlacerCube"));
    k.push_back(MakeKind<PlacerPyramid>("PlacerPyramid"));
    k.push_back(MakeKind<PlacerStacks>("PlacerStacks"));
    k.push_back(MakeKind<PlacerBrickWall>("PlacerBrickWall"));
    k.push_back(MakeKind<PlacerRoom>("PlacerRoom"));
    k.push_back(MakeKind<PlacerCircular>("PlacerCircular"));
    k.push_back(MakeKind<LinePlacer>("LinePlacer", {PointAnchor("startPoint", &LinePlacer::startPoint),
                                                    PointAnchor("endPoint", &LinePlacer::endPoint)}));
    k.push_back(MakeKind<SpherePlacer>("SpherePlacer"));
    k.push_back(MakeKind<SnakePlacer>(
        "SnakePlacer", {BodyAnchor("Head", &SnakePlacer::Head), BodyAnchor("Tail", &SnakePlacer::Tail)}));
    k.push_back(MakeKind<RopePlacer>(
        "RopePlacer", {BodyAnchor("StartBody", &RopePlacer::StartBody), BodyAnchor("EndBody", &RopePlacer::EndBody)}));
    return k;
  }();
  return kinds;
}

// The match is exact, including case.
const Kind* Find(std::string_view name) {
  for (const Kind& k : Kinds())
    if (k.name == name) return &k;
  return nullptr;
}

const Kind* Find(const ObjectPlacerBase& placer) {
  // typeid on a polymorphic reference gives the object's real class. The comparison is exact, so a
  // class derived from a listed placer is not found and needs its own entry.
  const std::type_index type(typeid(placer));
  for (const Kind& k : Kinds())
    if (k.type == type) return &k;
  return nullptr;
}

// Strips spaces and tabs only. The result is a view into the caller's text, so it must not outlive
// that text; blank input gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

const std::vector<std::string>& TypeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Kind& k : Kinds()) n.push_back(k.name);
    return n;
  }();
  return names;
}

// Nothing is added to the object when the name is unknown.
ObjectPlacerBase* Add(engine::SceneObject& go, std::string_view type) {
  const Kind* k = Find(type);
  return k ? k->add(go) : nullptr;
}

std::string TypeOf(const ObjectPlacerBase& placer) {
  const Kind* k = Find(placer);
  return k ? k->name : std::string();
}

// The record belongs to the static table, so callers may keep the pointer but must not free it.
const RecordType* Fields(std::string_view type) {
  const Kind* k = Find(type);
  return k ? &k->fields : nullptr;
}

// `error` may be null. The field is changed without rebuilding the props; that takes a separate
// PlaceObjects.
bool Set(ObjectPlacerBase& placer, std::string_view field, std::string_view text, std::string* error) {
  const Kind* k = Find(placer);
  if (!k) {
    if (error) *error = "not a placer type that level files can name";
    return false;
  }
  return k->fields.SetField(&placer, field, text, error);
}

// Splits at the first '=', so the value may itself contain one. " Interval = 1.5 " sets Interval
// from "1.5", "=5" is refused for want of a name, and "Interval=" passes an empty value on to Set.
bool Apply(ObjectPlacerBase& placer, std::string_view setting, std::string* error) {
  const size_t eq = setting.find('=');
  if (eq == std::string_view::npos || Trim(setting.substr(0, eq)).empty()) {
    if (error) *error = "expected Field=value, got \"" + std::string(setting) + "\"";
    return false;
  }
  return Set(placer, Trim(setting.substr(0, eq)), Trim(setting.substr(eq + 1)), error);
}

std::optional<std::string> Get(const ObjectPlacerBase& placer, std::string_view field) {
  const Kind* k = Find(placer);
  if (!k) return std::nullopt;
  return k->fields.GetField(&placer, field);
}

// An empty list means either an unknown type or one without anchors; Fields tells them apart, as
// it returns null for an unknown type.
std::vector<std::string> AnchorRoles(std::string_view type) {
  std::vector<std::string> roles;
  if (const Kind* k = Find(type))
    for (const Anchor& a : k->anchors) roles.push_back(a.role);
  return roles;
}

// Stores the reference without rebuilding, so anchors should be set before PlaceObjects:
// RopePlacer, for one, builds nothing while either end is missing. A null anchor clears the role
// and still returns true; false means an unknown placer type or role.
bool SetAnchor(ObjectPlacerBase& placer, std::string_view role, engine::SceneObject* anchor) {
  const Kind* k = Find(placer);
  if (!k) return false;
  for (const Anchor& a : k->anchors)
    if (a.role == role) {
      a.set(placer, anchor);
      return true;
    }
  return false;
}

}  // namespace PlacerFields
