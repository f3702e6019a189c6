#pragma once
// LevelGen_ObjectTemplateData: one kind of obstacle the environment placer scatters along the
// path: where along it, how far apart and how far to the side, how likely, and how each copy is
// scaled and turned.
#include "engine/reflect/record.h"
#include "engine/reflect/references.h"

struct LevelGen_ObjectTemplateData {
  engine::TemplateRef Template;
  // "General"
  float PctPathStart = 0.0f;        // 0 … 1 of the path length
  float PctPathEnd = 0.0f;          // 0 … 1 of the path length
  float DistanceBetweenMin = 0.0f;  // metres to the next try
  float DistanceBetweenMax = 0.0f;
  float OffsetFromCenterMin = 0.0f;  // metres to the side of the path
  float OffsetFromCenterMax = 0.0f;
  float BaselineSuccessPct = 0.0f;  // 0 … 1, chance at the start and after each placement
  float AddedPctOnFail = 0.0f;      // 0 … 1, added after each failed try
  // "Scale"
  bool FixedScaleMod = true;
  float ScaleModFixed = 0.0f;
  float ScaleRandomMin = 0.0f;
  float ScaleRandomMax = 0.0f;
  // "Rotation"
  bool FixedRotation = true;
  float Rotation = 0.0f;           // degrees about the object's up
  float RotationRandomMin = 0.0f;  // degrees
  float RotationRandomMax = 0.0f;
  bool DontOrientUpViaNormal = false;

  static void Reflect(engine::RecordFields<LevelGen_ObjectTemplateData>& f) {
    ENGINE_FIELD(f, Template);
    ENGINE_FIELD(f, PctPathStart).Header("General").Range(0, 1);
    ENGINE_FIELD(f, PctPathEnd).Range(0, 1);
    ENGINE_FIELD(f, DistanceBetweenMin);
    ENGINE_FIELD(f, DistanceBetweenMax);
    ENGINE_FIELD(f, OffsetFromCenterMin);
    ENGINE_FIELD(f, OffsetFromCenterMax);
    ENGINE_FIELD(f, BaselineSuccessPct).Range(0, 1);
    ENGINE_FIELD(f, AddedPctOnFail).Range(0, 1);
    ENGINE_FIELD(f, FixedScaleMod).Header("Scale");
    ENGINE_FIELD(f, ScaleModFixed);
    ENGINE_FIELD(f, ScaleRandomMin);
    ENGINE_FIELD(f, ScaleRandomMax);
    ENGINE_FIELD(f, FixedRotation).Header("Rotation");
    ENGINE_FIELD(f, Rotation);
    ENGINE_FIELD(f, RotationRandomMin);
    ENGINE_FIELD(f, RotationRandomMax);
    ENGINE_FIELD(f, DontOrientUpViaNormal);
  }
};
