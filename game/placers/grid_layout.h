#pragma once
// The layout shared by the cube, pyramid and stack placers: a grid of counts centred on the
// placer, lifted by `offset` times the span plus one template size.
#include "engine/core/vector3.h"
#include "game/placers/vector3_int.h"

struct GridLayout {
  engine::Vector3 margins;
  engine::Vector3 span;  // margins × (count − 1) per axis

  GridLayout(const engine::Vector3& margins_, const Vector3Int& counts)
      : margins(margins_),
        span{margins_.x * static_cast<float>(counts.x - 1), margins_.y * static_cast<float>(counts.y - 1),
             margins_.z * static_cast<float>(counts.z - 1)} {}

  engine::Vector3 Base(int x, int y, int z) const {
    return {margins.x * static_cast<float>(x) - span.x / 2, margins.y * static_cast<float>(y) - span.y / 2,
            margins.z * static_cast<float>(z) - span.z / 2};
  }
  // `templateScale` is the template's own local scale.
  engine::Vector3 Lift(const engine::Vector3& offset, const engine::Vector3& templateScale) const {
    return engine::Vector3::Scale(offset, span + templateScale);
  }
};
