#pragma once
// TerrainHeightSaveFile: a saved copy of a terrain's height grid, authored under
// "Config/Heights Save File". For a grid of side res + 1 it holds (res + 1)² entries: entry
// i × res + j is cell [i, j] for i, j < res, and the 2 × res + 1 entries after those hold the
// last column (cells [i, res], i < res) followed by the last row (cells [res, j], j ≤ res).
// Files written before the border was kept have zeros there and load as before.
#include <vector>

#include "engine/reflect/record.h"

namespace Quorvel::Crestrun {

struct TerrainHeightSaveFile {
  std::vector<float> heights;  // fractions 0 … 1 of the terrain's height

  static void Reflect(engine::RecordFields<TerrainHeightSaveFile>& f) { ENGINE_FIELD(f, heights); }
};

}  // namespace Quorvel::Crestrun
