#include "game/content/track/track_templates.h"

#include <functional>

#include "engine/assets/model.h"
#include "engine/assets/model_object.h"
#include "engine/core/color.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/six_axis_joint.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_drawer.h"
#include "engine/runtime/layer_set.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "game/driving/loose_prop.h"
#include "game/placers/snake_section.h"

using engine::Color;
using engine::PrimitiveType;
using engine::SceneObject;
using engine::Vector3;

namespace {

// A primitive part of a template: `size` is its local scale, `at` its local position (metres).
SceneObject* Part(PrimitiveType type, const Color& color, const char* name, SceneObject* parent, Vector3 size,
                  Vector3 at) {
  SceneObject* go = engine::CreatePrimitive(type, color, name, parent->transform());
  go->transform()->SetLocalScale(size);
  go->transform()->SetLocalPosition(at);
  return go;
}

constexpr float kFlagMassKg = 4.0f;

// Template names are the object names that baked level files refer to.
constexpr const char* kRegularFlagName = "Regular_flag";
constexpr const char* kFinishFlagName = "Finish_flag";
constexpr const char* kSignName = "Road_sign";

Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

// The look of a prop from its model: the model's root stands for the template's root and its
// child nodes hang under it. False, with the reason logged once, when the model cannot be read;
// the caller then builds the prop from primitives.
bool Look(SceneObject* root, const char* model) {
  const std::shared_ptr<const engine::Model> m = engine::Models::TryGet(model);
  if (!m) return false;
  for (size_t i = 1; i < m->nodes.size(); ++i)
    if (m->nodes[i].parent == 0) engine::SpawnModelNode(*m, static_cast<int>(i), root->transform());
  return true;
}

SceneObject* Root(const std::string& name) {
  SceneObject* go = SceneObject::Create(name);
  go->SetLayer(engine::LayerSet::NameToLayer("Default"));
  return go;
}

// A flag: a pole with a cloth, its foot at the origin. Finish flags are taller and chequered.
// It stands on a kinematic body marked LooseProp, so the car knocks it loose instead of crashing
// into it.
SceneObject* Flag(const std::string& name, const Color& cloth, float height, const char* model) {
  SceneObject* go = Root(name);
  if (!Look(go, model)) {
    Part(PrimitiveType::Cylinder, Color::white(), "Pole", go, {0.1f, height * 0.5f, 0.1f}, {0, height * 0.5f, 0});
    Part(PrimitiveType::Cube, cloth, "Cloth", go, {0.05f, 0.6f, 1.0f}, {0, height - 0.35f, 0.5f});
  }
  auto* box = go->Add<engine::BoxShape>();
  box->SetSize({0.2f, height, 0.2f});
  box->SetCenter({0, height * 0.5f, 0});
  auto* body = go->Add<engine::RigidBody>();
  body->SetMass(kFlagMassKg);
  body->SetIsKinematic(true);
  go->Add<LooseProp>();
  return go;
}

// A trigger slab the car drives into; the level's flow reacts to its tag.
SceneObject* TriggerWall(const std::string& name, const std::string& tag, Vector3 size) {
  SceneObject* go = Root(name);
  go->SetTag(tag);
  auto* box = go->Add<engine::BoxShape>();
  box->SetSize(size);
  box->SetCenter({0, size.y * 0.5f, 0});
  box->SetIsTrigger(true);
  return go;
}

SceneObject* Loose(SceneObject* go, float massKg) {
  auto* body = go->Add<engine::RigidBody>();
  body->SetMass(massKg);
  return go;
}

SceneObject* Cone() {
  SceneObject* go = Root("Cone");
  if (!Look(go, "models/props/cone.glb"))
    Part(PrimitiveType::Cone, Hex("#FF6A13"), "Body", go, {0.4f, 0.7f, 0.4f}, {0, 0.35f, 0});
  auto* box = go->Add<engine::BoxShape>();
  box->SetSize({0.4f, 0.7f, 0.4f});
  box->SetCenter({0, 0.35f, 0});
  go->Add<LooseProp>();
  return Loose(go, 3.0f);
}

SceneObject* Sign() {
  SceneObject* go = Root(kSignName);
  if (!Look(go, "models/props/road_sign.glb")) {
    Part(PrimitiveType::Cylinder, Hex("#9A9A9A"), "Post", go, {0.08f, 0.9f, 0.08f}, {0, 0.9f, 0});
    Part(PrimitiveType::Cube, Hex("#F2C230"), "Board", go, {1.0f, 0.7f, 0.06f}, {0, 1.8f, 0});
  }
  auto* box = go->Add<engine::BoxShape>();
  box->SetSize({1.0f, 2.2f, 0.2f});
  box->SetCenter({0, 1.1f, 0});
  go->Add<LooseProp>();
  return Loose(go, 12.0f);
}

SceneObject* Rock() {
  SceneObject* go = Root("Rock");
  if (!Look(go, "models/props/rock.glb"))
    Part(PrimitiveType::Sphere, Hex("#6E6A64"), "Stone", go, {1.6f, 1.0f, 1.3f}, {0, 0.4f, 0});
  auto* sphere = go->Add<engine::SphereShape>();
  sphere->SetRadius(0.65f);
  sphere->SetCenter({0, 0.4f, 0});
  return go;
}

SceneObject* Crate() {
  SceneObject* go = Root("Crate");
  if (!Look(go, "models/props/crate.glb"))
    Part(PrimitiveType::Cube, Hex("#A0703C"), "Box", go, {1, 1, 1}, {0, 0.5f, 0});
  auto* box = go->Add<engine::BoxShape>();
  box->SetCenter({0, 0.5f, 0});
  return Loose(go, 20.0f);
}

// The pieces of the prop placers. Walls, stacks and pyramids lay out their pieces by the piece's
// centre, so these are built round their origin.
SceneObject* Brick() {
  SceneObject* go = Root("Brick");
  Part(PrimitiveType::Cube, Hex("#B5523B"), "Block", go, {0.96f, 0.92f, 0.96f}, {0, 0, 0});
  go->Add<engine::BoxShape>();
  return Loose(go, 6.0f);
}

SceneObject* Barrel() {
  SceneObject* go = Root("Barrel");
  if (!Look(go, "models/props/barrel.glb")) {
    Part(PrimitiveType::Cylinder, Hex("#2F6DB5"), "Drum", go, {0.9f, 0.5f, 0.9f}, {0, 0, 0});
    Part(PrimitiveType::Cylinder, Hex("#D9D9D9"), "Band", go, {0.92f, 0.05f, 0.92f}, {0, 0.2f, 0});
  }
  auto* box = go->Add<engine::BoxShape>();
  box->SetSize({0.9f, 1.0f, 0.9f});
  return Loose(go, 15.0f);
}

SceneObject* HayBale() {
  SceneObject* go = Root("Hay_bale");
  if (!Look(go, "models/props/hay_bale.glb"))
    Part(PrimitiveType::Cube, Hex("#E0B94F"), "Straw", go, {1.0f, 1.0f, 1.0f}, {0, 0, 0});
  go->Add<engine::BoxShape>();
  return Loose(go, 25.0f);
}

// A fence post that a rope hangs between: its origin is the top, where the rope is tied.
SceneObject* RopePost() {
  SceneObject* go = Root("Rope_post");
  Part(PrimitiveType::Cylinder, Hex("#7A5230"), "Post", go, {0.16f, 0.8f, 0.16f}, {0, -0.75f, 0});
  auto* box = go->Add<engine::BoxShape>();
  box->SetSize({0.16f, 1.6f, 0.16f});
  box->SetCenter({0, -0.75f, 0});
  go->Add<engine::RigidBody>()->SetIsKinematic(true);
  // The rope placer ties the last link to the end post through the post's joint.
  auto* joint = go->Add<engine::SixAxisJoint>();
  joint->xMotion = joint->yMotion = joint->zMotion = engine::AxisMotion::Locked;
  return go;
}

// One link of a rope, a unit long along y; the rope placer stretches it and ties its lower end
// to the link before.
SceneObject* RopeLink() {
  SceneObject* go = Root("Rope_link");
  Part(PrimitiveType::Cylinder, Hex("#F2E6C8"), "Strand", go, {1.0f, 0.5f, 1.0f}, {0, 0, 0});
  go->Add<engine::BoxShape>();
  Loose(go, 0.4f);
  auto* joint = go->Add<engine::SixAxisJoint>();
  joint->xMotion = joint->yMotion = joint->zMotion = engine::AxisMotion::Locked;
  return go;
}

// The snake: a fixed head and sections that follow it on a leash.
SceneObject* SnakeHead() {
  SceneObject* go = Root("Snake_head");
  Part(PrimitiveType::Sphere, Hex("#3A9D4F"), "Head", go, {1.1f, 0.9f, 1.3f}, {0, 0, 0});
  Part(PrimitiveType::Sphere, Hex("#111111"), "EyeL", go, {0.18f, 0.18f, 0.18f}, {-0.3f, 0.25f, 0.5f});
  Part(PrimitiveType::Sphere, Hex("#111111"), "EyeR", go, {0.18f, 0.18f, 0.18f}, {0.3f, 0.25f, 0.5f});
  auto* sphere = go->Add<engine::SphereShape>();
  sphere->SetRadius(0.5f);
  go->Add<engine::RigidBody>()->SetIsKinematic(true);
  return go;
}

SceneObject* SnakeSegment() {
  SceneObject* go = Root("Snake_section");
  Part(PrimitiveType::Sphere, Hex("#58B368"), "Ball", go, {0.9f, 0.8f, 0.9f}, {0, 0, 0});
  auto* sphere = go->Add<engine::SphereShape>();
  sphere->SetRadius(0.42f);
  Loose(go, 5.0f);
  auto* joint = go->Add<engine::SixAxisJoint>();
  joint->xMotion = joint->yMotion = joint->zMotion = engine::AxisMotion::Limited;
  joint->linearLimit = 0.2f;
  go->Add<SnakeSection>();
  return go;
}

struct Entry {
  const char* name;
  std::function<SceneObject*()> build;
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {kRegularFlagName, [] { return Flag(kRegularFlagName, Hex("#E8322B"), 2.5f, "models/props/flag_regular.glb"); }},
      {kFinishFlagName, [] { return Flag(kFinishFlagName, Hex("#111111"), 4.0f, "models/props/flag_finish.glb"); }},
      {"LoseCollider",
       [] {
         return TriggerWall("LoseCollider", "Lose", {0.5f, 3.0f, 6.0f});
       }},
      {"WinCollider",
       [] {
         return TriggerWall("WinCollider", "Finish", {1.0f, 6.0f, 30.0f});
       }},
      {"Cone", Cone},
      {kSignName, Sign},
      {"Rock", Rock},
      {"Crate", Crate},
      {"Brick", Brick},
      {"Barrel", Barrel},
      {"Hay_bale", HayBale},
      {"Rope_post", RopePost},
      {"Rope_link", RopeLink},
      {"Snake_head", SnakeHead},
      {"Snake_section", SnakeSegment},
  };
  return entries;
}

}  // namespace

void RegisterTrackTemplates() {
  for (const Entry& e : Entries()) {
    engine::Template t;
    t.name = e.name;
    t.build = e.build;
    engine::TemplateRegistry::Register(t);
  }
}

const std::vector<std::string>& TrackTemplateNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Entry& e : Entries()) n.emplace_back(e.name);
    return n;
  }();
  return names;
}
