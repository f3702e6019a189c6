// The progression tables as the upgrades manager loads them: parsed, then checked for the limits
// the menus and the roster can live with.
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/progression/upgrade_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (auto tables = UpgradeData::Parse(fuzz::Text(data, size), "UpgradeData.json", error)) {
    (void)tables->Validate();
    (void)tables->CheckPlayable();
  }
  return 0;
}
