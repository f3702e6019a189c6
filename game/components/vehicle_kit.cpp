/*
 * Holds the helpers that work around a car: a camera rig that follows it, a probe of the ground
 * material, a switch between several cars and on-screen buttons. They reach the car through its
 * public fields and control calls. The probe sets jumpAbility, the switcher sets controllable and
 * the camera depth, and the buttons repeat their requests each frame. The switcher finds a car's
 * camera through the follower on the same object, so that follower must have been created with its
 * rig set.
 */
#include <algorithm>

#include "engine/input/input.h"
#include "engine/physics/mesh_shape.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/components/mobile_controls.h"
#include "game/components/vehicle.h"
#include "game/components/vehicle_camera.h"
#include "game/components/vehicle_surface.h"
#include "game/components/vehicle_switcher.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// ---- VehicleCamera -----------------------------------------------------------------------------

engine::Rect VehicleCamera::ViewRect(View view) {
  // y counts from the bottom of the screen, so the top half starts at 0.5. A value outside the
  // enum falls through to the full screen.
  switch (view) {
    case View::Full: return {0, 0, 1, 1};
    case View::HalfTop: return {0, 0.5f, 1, 0.5f};
    case View::HalfBottom: return {0, 0, 1, 0.5f};
    case View::HalfLeft: return {0, 0, 0.5f, 1};
    case View::HalfRight: return {0.5f, 0, 0.5f, 1};
    case View::QuarterTopLeft: return {0, 0.5f, 0.5f, 0.5f};
    case View::QuarterTopRight: return {0.5f, 0.5f, 0.5f, 0.5f};
    case View::QuarterBottomLeft: return {0, 0, 0.5f, 0.5f};
    case View::QuarterBottomRight: return {0.5f, 0, 0.5f, 0.5f};
  }
  return {0, 0, 1, 1};
}

void VehicleCamera::OnCreate() {
  Transform* r = rig.get();
  if (!r) return;
  // The rig must still stand at its offset pose here, because whatever pose it has now is kept as
  // the offset from the car.
  cameraPositionOffset = r->localPosition();
  cameraRotationOffset = r->localEulerAngles();
  if (r->childCount() > 0) vehicleCamera = r->GetChild(0)->sceneObject()->Get<engine::Camera>();
  if (engine::Camera* c = vehicleCamera.get()) c->rect = ViewRect(view);
}

void VehicleCamera::OnPhysicsStep() {
  Transform* r = rig.get();
  if (!r) return;
  const float t = engine::Time::fixedDeltaTime;
  // Each step closes a share of the gap: 0.32 of it at a followSpeed of 16 and a 0.02 s step. The
  // offset is added along the world axes: (0, 6, -10) puts the target for a car at (4, 1, 0) at
  // (4, 7, -10).
  r->SetPosition(Vector3::Lerp(r->position(), transform()->position() + cameraPositionOffset, t * followSpeed));
  if (followRotation)
    r->SetRotation(Quaternion::Lerp(r->rotation(), Quaternion::Euler(transform()->eulerAngles() + cameraRotationOffset),
                                    t * rotationSpeed));
}

// ---- VehicleSurface ----------------------------------------------------------------------------

namespace {
constexpr float kSurfaceProbe = 1.25f;  // metres below the car

std::string WithoutInstanceSuffix(std::string name) {
  static const std::string kSuffix = " (Instance)";
  // Loops because a name can carry the suffix more than once: "dirt (Instance) (Instance)" becomes
  // "dirt", which the jump rule compares against.
  for (size_t at = name.find(kSuffix); at != std::string::npos; at = name.find(kSuffix)) name.erase(at, kSuffix.size());
  return name;
}

// Whether the render mesh has the collision triangle (same three vertex indices). Meshes here
// have one sub-mesh, drawn with the renderer's one material.
bool RenderMeshHasTriangle(const engine::Mesh& mesh, int a, int b, int c) {
  // The indices are compared in order, so both meshes must list vertices and corners alike: 0, 1,
  // 2 does not match 1, 2, 0.
  const auto& tris = mesh.triangles;
  for (size_t i = 0; i + 2 < tris.size(); i += 3)
    if (static_cast<int>(tris[i]) == a && static_cast<int>(tris[i + 1]) == b && static_cast<int>(tris[i + 2]) == c)
      return true;
  return false;
}
}  // namespace

// Misses end in two ways. With no ground in reach, no mesh collider or no material, the last
// sample stays, so a car that leaves dirt through the air still counts as on dirt. A mesh hit
// whose triangle is not in the render mesh clears the sample.
void VehicleSurface::SampleSurface() {
  const Vehicle* vehicle = Get<Vehicle>();
  const engine::RigidBody* own = vehicle ? vehicle->sphere.get() : nullptr;
  engine::RayHit hit;
  if (!engine::Physics::RaycastIgnoring(transform()->position(), Vector3::down(), hit, kSurfaceProbe,
                                        engine::Physics::DefaultRaycastLayers, own))
    return;
  auto* meshShape = dynamic_cast<engine::MeshShape*>(hit.collider);
  if (!meshShape || !meshShape->sharedMesh()) return;
  engine::SceneObject* go = meshShape->sceneObject();
  auto* renderer = go->Get<engine::MeshDrawer>();
  if (!renderer || !renderer->sharedMaterial()) return;

  const engine::CollisionMesh& cm = *meshShape->sharedMesh();
  const size_t first = static_cast<size_t>(hit.triangleIndex) * 3;
  auto* filter = go->Get<engine::MeshSource>();
  // The sign test comes first because a negative triangle index wraps to a huge value in first;
  // the size test then guards the three reads.
  const bool found = hit.triangleIndex >= 0 && first + 2 < cm.triangles.size() && filter && filter->sharedMesh() &&
                     RenderMeshHasTriangle(*filter->sharedMesh(), cm.triangles[first], cm.triangles[first + 1],
                                           cm.triangles[first + 2]);
  if (!found) {
    surfaceMaterial.reset();
    surfaceMaterialName.clear();
    return;
  }
  surfaceMaterial = renderer->sharedMaterial();
  surfaceMaterialName = WithoutInstanceSuffix(surfaceMaterial->name);
}

void VehicleSurface::OnPhysicsStep() {
  SampleSurface();
  // Overwritten every step, so a jumpAbility set elsewhere does not last on a car with this
  // component.
  if (Vehicle* vehicle = Get<Vehicle>()) vehicle->jumpAbility = surfaceMaterialName != "dirt";
}

// ---- VehicleSwitcher ---------------------------------------------------------------------------

namespace {
void SetSelected(Vehicle* v, bool selected) {
  if (!v) return;
  v->controllable = selected;
  if (auto* cam = v->Get<VehicleCamera>())
    if (engine::Camera* c = cam->vehicleCamera.get()) c->depth = selected ? 1.0f : -1.0f;
}
}  // namespace

void VehicleSwitcher::OnFirstFrame() {
  for (const auto& v : vehicles)
    if (Vehicle* car = v.get()) car->controllable = false;
  SelectVehicle();
}

void VehicleSwitcher::OnFrame() { SelectVehicle(); }

void VehicleSwitcher::SelectVehicle() {
  if (vehicles.empty()) return;
  const int count = static_cast<int>(vehicles.size());
  // Both fields are public, so the index is brought into range before it is used; an index outside
  // the list restarts at the first car.
  if (index < 0 || index >= count) index = 0;
  SetSelected(vehicles[static_cast<size_t>(index)].get(), false);
  // Deselecting before and selecting after the step hands control over within one call. With three
  // cars, index 2 wraps to 0. An empty entry is passed over by SetSelected, so no car has control
  // while the index rests there.
  if (engine::Input::GetKeyDown(engine::KeyCode::V)) index = (index + 1) % count;
  SetSelected(vehicles[static_cast<size_t>(index)].get(), true);
}

// ---- MobileControls ----------------------------------------------------------------------------

void MobileControls::OnCreate() {
  controls = {{"left", false}, {"right", false}, {"accelerate", false}, {"brake", false}};
}

void MobileControls::PressButton(std::string_view b) {
  // Looks the name up without inserting, so an unknown button is ignored.
  if (auto it = controls.find(b); it != controls.end()) it->second = true;
}

void MobileControls::ReleaseButton(std::string_view b) {
  if (auto it = controls.find(b); it != controls.end()) it->second = false;
}

void MobileControls::PressJump() {
  if (Vehicle* v = vehicle.get()) v->ControlJump();
}

void MobileControls::OnFrame() {
  Vehicle* v = vehicle.get();
  if (!v) return;
  auto held = [this](const char* name) {
    auto it = controls.find(std::string_view(name));
    return it != controls.end() && it->second;
  };
  // The order decides when opposite buttons are held: right overwrites left, and brake overwrites
  // accelerate.
  if (held("left")) v->ControlSteer(-1);
  if (held("right")) v->ControlSteer(1);
  if (held("accelerate")) v->ControlAccelerate();
  if (held("brake")) v->ControlBrake();
}
