#pragma once
// PlacerCircular: concentric rings of props around the placer, each ring `CircleInterval` metres
// wider than the last, with props `Interval` metres apart along the ring.
#include "engine/core/vector3.h"
#include "game/placers/object_placer_base.h"

class PlacerCircular : public ObjectPlacerBase {
 public:
  float StartRad = 10.0f;           // metres, radius of the first ring
  float StartAngle = 0.0f;          // turns
  float AngleChangePerRing = 0.1f;  // turns
  float CoverPercent = 1.0f;        // 0..1 of a full circle
  int Circles = 3;
  float Interval = 1.25f;        // metres between props along a ring
  float CircleInterval = 1.25f;  // metres between rings
  bool RotateDots = false;
  float RotateDotAmount = 0.0f;  // degrees about each prop's up axis
  engine::Vector3 TemplateSize;  // local scale of every prop; zero keeps the template's
  float RandomRad = 0.0f;        // metres of random horizontal jitter

  void PlaceObjects() override;
};
