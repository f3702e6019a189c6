#pragma once
// Screen: size of the drawable area in pixels, the safe area (the part not covered by notches or
// rounded corners) and resize notifications. The window backend keeps it current; tests set it.
#include "engine/core/channel.h"
#include "engine/core/rect.h"

namespace engine {

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;  // Hz
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  // In pixels, bottom-left origin. Follows the size unless set explicitly.
  static Rect safeArea();
  static Resolution currentResolution();

  // Changes the size (sizes below 1 are raised to 1) and raises resized() when it changed. The
  // safe area is reset to the full screen unless it was set explicitly.
  static void SetResolution(int width, int height, int refreshRate = 60);
  static void SetSafeArea(const Rect& area);
  static void ClearSafeArea();
  static void SetDpi(float dpi);
  static Channel<int, int>& resized();

  // Back to 1280 x 720 with the full safe area (the runtime's reset does this).
  static void ResetToDefaults();
};

}  // namespace engine
