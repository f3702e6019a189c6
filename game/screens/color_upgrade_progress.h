#pragma once
// ColorUpgradeProgress: one colour band of a car's tier progress. An authored list of bands in
// rising threshold order colours the upgrade menu's pips and the shop's gauges.
#include <vector>

#include "engine/core/color.h"

struct ColorUpgradeProgress {
  float MaxProgress = 0.0f;  // fraction of the car's tier range (0..1) from which the band applies
  engine::Color Color = engine::Color::white();

  // The colour for a tier: the last band in list order whose threshold the progress
  // (currentLevel - minLevel) / (maxLevel - minLevel) reaches, else the first band's. Despite
  // the field's name the thresholds act as lower bounds. An empty list gives white.
  static engine::Color ColorInProgress(const std::vector<ColorUpgradeProgress>& bands, int currentLevel, int minLevel,
                                       int maxLevel);
};
