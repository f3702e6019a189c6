#pragma once
// TerrainHeightSaveFile: a saved copy of a terrain's height grid, authored under
// "Config/Heights Save File". For a grid of side res + 1 it holds (res + 1)² entries: entry
// i × res + j (stride res) is cell [i, j] for i, j < res, and the 2 × res + 1 entries after
// those are 0. The grid's last row and column are not stored; they load as 0.
#include <string_view>
#include <vector>

#include "engine/reflect/record.h"

namespace Quorvel::Crestrun {

struct TerrainHeightSaveFile {
  std::vector<float> heights;  // fractions 0 … 1 of the terrain's height

  static void Reflect(engine::RecordFields<TerrainHeightSaveFile>& f) { ENGINE_FIELD(f, heights); }
};

// The record in `json`, as engine::Assets::FromJson reads it (the same values, the same
// AssetError for a faulty file), only faster for the shape a bake writes.
TerrainHeightSaveFile ReadHeightSaveFile(std::string_view json, std::string_view source);
// The file at `path` (resolved as engine::Assets::Load does) through ReadHeightSaveFile.
TerrainHeightSaveFile LoadHeightSaveFile(std::string_view path);

}  // namespace Quorvel::Crestrun
