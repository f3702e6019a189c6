#pragma once
// Paint settings of the layer maps: the base record, the road brush record and the road noise
// record, each with its field table for loading from assets.
#include "engine/core/curve.h"
#include "engine/reflect/record.h"
#include "engine/reflect/references.h"

namespace Quorvel::Crestrun {

struct LayerMapSettings {
  virtual ~LayerMapSettings() = default;
  int pathResolution = 0;  // paint points taken over the whole path

  static void Reflect(engine::RecordFields<LayerMapSettings>& f) { ENGINE_FIELD(f, pathResolution); }
};

// Authored under "Config/Road Map Settings".
struct RoadSettings : LayerMapSettings {
  // Evaluated at 1 − distance / radius (1 at a stamp's centre, 0 at its rim): the weight with
  // which a cell keeps its old value.
  engine::Curve falloffCurve;
  float roadWidthMin = 0.0f;  // 0 … 1, road width at anchor scale 1 as a fraction of the map's side
  float roadWidthMax = 0.0f;  // 0 … 1, kept for the authoring tools; no painting reads it

  static void Reflect(engine::RecordFields<RoadSettings>& f) {
    f.Field<int>("pathResolution", &RoadSettings::pathResolution);
    ENGINE_FIELD(f, falloffCurve);
    ENGINE_FIELD(f, roadWidthMin).Range(0, 1);
    ENGINE_FIELD(f, roadWidthMax).Range(0, 1);
  }
};

// A texture asset named by its path under the assets folder.
struct TextureRef : engine::NamedReference {
  static constexpr const char* kReferenceKind = "Texture";
};

// A noise texture for the road; authored, read by nothing yet.
struct RoadNoiseSettings {
  TextureRef texture;

  static void Reflect(engine::RecordFields<RoadNoiseSettings>& f) { ENGINE_FIELD(f, texture); }
};

}  // namespace Quorvel::Crestrun
