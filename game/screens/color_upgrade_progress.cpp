#include "game/screens/color_upgrade_progress.h"

engine::Color ColorUpgradeProgress::ColorInProgress(const std::vector<ColorUpgradeProgress>& bands, int currentLevel,
                                                    int minLevel, int maxLevel) {
  if (bands.empty()) return engine::Color::white();
  // A car without a tier range divides by zero: above its minimum every band is reached, at it
  // the progress is undefined and no band is (NaN compares false).
  const float p = static_cast<float>(currentLevel - minLevel) / static_cast<float>(maxLevel - minLevel);
  engine::Color color = bands.front().Color;
  for (const ColorUpgradeProgress& band : bands)
    if (band.MaxProgress <= p) color = band.Color;
  return color;
}
