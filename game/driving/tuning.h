#pragma once
// The tuning records as the driving components read them: the published ones, or the records'
// own defaults while no DataHolder has published any (tests, tools).
#include "game/debug/tuning_records.h"

namespace driving {

const ScriptableGeneralData& GeneralTuning();
const GameData& GameTuning();

}  // namespace driving
