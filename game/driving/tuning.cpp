/*
 * Each call looks up the published record afresh, so a reference kept by a caller can miss a later
 * publication.
 */
#include "game/driving/tuning.h"

#include "game/debug/data_holder.h"

namespace driving {

const ScriptableGeneralData& GeneralTuning() {
  static const ScriptableGeneralData defaults;
  return DataHolder::Data ? *DataHolder::Data : defaults;
}

const GameData& GameTuning() {
  static const GameData defaults;
  return DataHolder::Params ? *DataHolder::Params : defaults;
}

}  // namespace driving
