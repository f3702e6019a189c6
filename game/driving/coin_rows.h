#pragma once
// The coins of a level: one coin (a spinning gold disc, its trigger sphere and its relay) and the
// rows a level lays along its road. A coin row is five coins four metres apart, one every 45 m of
// road, alternating between the middle and either side; the coins float a metre above the ground.
#include "engine/core/vector3.h"

namespace engine {
class Terrain;
class Transform;
class VertexPath;
}  // namespace engine

namespace coin_rows {

inline constexpr float kCoinHeight = 1.0f;   // metres above the ground
inline constexpr float kCoinSpacing = 4.0f;  // metres between the coins of a row
inline constexpr int kCoinsPerRow = 5;
inline constexpr float kCoinRowEvery = 45.0f;  // metres of road per coin row

// One coin at `at` (world), turned `yaw` degrees about up: the "Coin"-tagged object with its
// disc (models/props/coin.glb, or a gold cylinder without it), a Coin and a TriggerEvents relay
// that only the car ("Player") sets off.
void MakeCoin(engine::Transform* parent, const engine::Vector3& at, float yaw);

// The rows between `from` and `to` metres along `path`, each coin on `ground`.
void PlaceCoins(engine::Transform* parent, const engine::Terrain& ground, const engine::VertexPath& path, float from,
                float to);

}  // namespace coin_rows
