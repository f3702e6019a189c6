/*
 * Builds coin objects and spreads them in short rows along a road path. PlaceCoins walks the path
 * by distance, shifts each point sideways, drops it onto the terrain and hands position and
 * heading to MakeCoin, which assembles the tagged object with its look, trigger and scripts.
 * Nothing is kept between calls; the coins hang under the given parent.
 */
#include "game/driving/coin_rows.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/assets.h"
#include "engine/assets/model.h"
#include "engine/assets/model_object.h"
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/quaternion.h"
#include "engine/path/vertex_path.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/terrain.h"
#include "engine/render/mesh_drawer.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "game/driving/coin.h"
#include "game/driving/trigger_events.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace coin_rows {

void MakeCoin(engine::Transform* parent, const Vector3& at, float yaw) {
  SceneObject* go = SceneObject::Create("Coin", parent);
  // The car's crash volume passes through anything tagged "Coin".
  go->SetTag("Coin");
  go->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
  if (const auto model = engine::Models::TryGet("models/props/coin.glb")) {
    engine::SpawnModelNode(*model, model->Find("Disc"), go->transform());
  } else {
    const engine::Color gold = engine::Color::FromHex("#FFC928").value_or(engine::Color::white());
    SceneObject* disc = engine::CreatePrimitive(engine::PrimitiveType::Cylinder, gold, "Disc", go->transform());
    // A quarter turn about x lays the cylinder's thin y axis along the coin's forward, so the disc
    // stands upright.
    disc->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
    disc->transform()->SetLocalScale({0.8f, 0.06f, 0.8f});
  }
  auto* sphere = go->Add<engine::SphereShape>();
  sphere->SetRadius(1.0f);
  sphere->SetIsTrigger(true);
  auto* coin = go->Add<Coin>();
  coin->m_collider = sphere;
  auto* relay = go->Add<TriggerEvents>();
  // Only the car pays: its templates carry this tag, loose props never do.
  relay->tagMask = {"Player"};
}

void PlaceCoins(engine::Transform* parent, const engine::Terrain& ground, const engine::VertexPath& path, float from,
                float to) {
  const float length = path.length();
  int row = 0;
  // A row starts only if 20 m (five spacings) still fit before `to`: from 0 to 100 gives rows at 0
  // and 45, while 90 is refused because 110 lies past the end.
  for (float d = from; d + kCoinSpacing * kCoinsPerRow < to; d += kCoinRowEvery, ++row) {
    // Rows alternate between the middle and either side of the road.
    const float side = (row % 3 == 0) ? 0.0f : (row % 3 == 1 ? -2.0f : 2.0f);
    for (int i = 0; i < kCoinsPerRow; ++i) {
      const float at = std::min(d + kCoinSpacing * static_cast<float>(i), length);
      const Vector3 p = path.GetPointAtDistance(at, engine::EndOfPathInstruction::Stop);
      const Vector3 dir = path.GetDirectionAtDistance(at, engine::EndOfPathInstruction::Stop);
      // Normalized because a sloping direction shortens the cross product, which would pull the
      // side rows towards the middle.
      const Vector3 right = Vector3::Cross(Vector3::up(), dir).normalized();
      Vector3 onGround = p + right * side;
      // The path's own height is discarded; the sampled height is shifted by the terrain object's
      // y.
      onGround.y = ground.SampleHeight(onGround) + ground.transform()->position().y + kCoinHeight;
      MakeCoin(parent, onGround, std::atan2(dir.x, dir.z) * engine::math::Rad2Deg);
    }
  }
}

}  // namespace coin_rows
