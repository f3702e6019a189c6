/*
 * Keeps one process-wide record of the screen's size, refresh rate, dpi and safe area behind
 * static accessors. Bad sizes, rates and dpi values are replaced before they are stored, and a
 * size change is raised on the channel only once the new values are in place. The default safe
 * area is computed on each read, so it follows a resize by itself.
 */
#include "engine/input/screen.h"

#include <algorithm>

namespace engine {
namespace {
struct ScreenState {
  int width = 1280;
  int height = 720;
  int refreshRate = 60;
  float dpi = 96.0f;
  bool safeAreaSet = false;
  Rect safeArea{0, 0, 1280, 720};
};
ScreenState& S() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
Rect Screen::safeArea() {
  if (S().safeAreaSet) return S().safeArea;
  return {0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
}
Resolution Screen::currentResolution() { return {S().width, S().height, S().refreshRate}; }

void Screen::SetResolution(int width, int height, int refreshRate) {
  width = std::max(1, width);
  height = std::max(1, height);
  bool changed = width != S().width || height != S().height;
  S().width = width;
  S().height = height;
  S().refreshRate = refreshRate > 0 ? refreshRate : 60;
  if (changed) resized().Raise(width, height);
}

void Screen::SetSafeArea(const Rect& area) {
  S().safeArea = area;
  S().safeAreaSet = true;
}
void Screen::ClearSafeArea() { S().safeAreaSet = false; }
void Screen::SetDpi(float dpi) { S().dpi = dpi > 0 ? dpi : 96.0f; }

Channel<int, int>& Screen::resized() {
  static Channel<int, int> channel;
  return channel;
}

// Raises nothing on resized(); the channel is a separate static, so its listeners stay subscribed.
void Screen::ResetToDefaults() { S() = ScreenState{}; }

}  // namespace engine
