#pragma once
// Placers by name, for level files: a file names a placer type, sets its authored fields from
// text ("Size=2,1,1", "SelectMethod=Random", "SphereDataList[0].Rad=5") and names the objects a
// chain or line placer hangs between ("StartBody", "Head", "startPoint", ...).
//
// The settable fields of every type are the base placer's (PlaceOnStartGameplay, AlwaysActive,
// SelectMethod) and the type's own authored numbers, vectors and flags; integer sizes are written
// as vectors ("2,1,1"). Templates, materials and object references are not fields here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
class RecordType;
}  // namespace engine
class ObjectPlacerBase;

namespace PlacerFields {

// The placer types a level file can name: "PlacerCube", "PlacerPyramid", "PlacerStacks",
// "PlacerBrickWall", "PlacerRoom", "PlacerCircular", "LinePlacer", "SpherePlacer",
// "SnakePlacer", "RopePlacer".
const std::vector<std::string>& TypeNames();
// Adds a placer of the named type to `go`; nullptr for an unknown type.
ObjectPlacerBase* Add(engine::SceneObject& go, std::string_view type);
// The type name of a placer made by Add (or of any placer of a listed type); empty otherwise.
std::string TypeOf(const ObjectPlacerBase& placer);
// The field table of a type; nullptr for an unknown type.
const engine::RecordType* Fields(std::string_view type);

// Sets one field from text. On failure the placer is unchanged and *error says why.
bool Set(ObjectPlacerBase& placer, std::string_view field, std::string_view text, std::string* error = nullptr);
// Applies one "Field=value" setting.
bool Apply(ObjectPlacerBase& placer, std::string_view setting, std::string* error = nullptr);
std::optional<std::string> Get(const ObjectPlacerBase& placer, std::string_view field);

// The roles of the objects the type hangs between, in order: RopePlacer "StartBody", "EndBody";
// SnakePlacer "Head", "Tail"; LinePlacer "startPoint", "endPoint"; none for the others.
std::vector<std::string> AnchorRoles(std::string_view type);
// Points the role at `anchor` (a body role takes the object's rigid body, adding a kinematic one
// when it has none). False for a role the placer does not have.
bool SetAnchor(ObjectPlacerBase& placer, std::string_view role, engine::SceneObject* anchor);

}  // namespace PlacerFields
