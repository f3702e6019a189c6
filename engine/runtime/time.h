#pragma once
// Time and App: the frame clock and program-wide settings.
#include <string>

namespace engine {

struct Time {
  static inline float deltaTime = 0.0f;          // seconds, scaled; fixedDeltaTime inside fixed steps
  static inline float unscaledDeltaTime = 0.0f;  // seconds
  static inline float fixedDeltaTime = 0.02f;    // seconds per physics step
  static inline float maximumDeltaTime = 1.0f / 3.0f;  // longest frame counted, seconds
  static inline int maximumFixedStepsPerFrame = 17;
  static inline float time = 0.0f;          // seconds of game time since start
  static inline float unscaledTime = 0.0f;  // seconds of real time since start
  static inline float fixedTime = 0.0f;
  static inline float timeScale = 1.0f;
  static inline int frameCount = 0;
  static inline bool inFixedTimeStep = false;
  static void ResetClock();
};

struct App {
  static inline bool isPlaying = true;      // false in authoring mode
  static inline int targetFrameRate = -1;   // frames per second the window loop aims for; -1 = none
  static inline std::string version = "0.1.0";
  static inline std::string productName = "Crestrun";
  static inline bool quitRequested = false;
  static void Quit() { quitRequested = true; }
};

}  // namespace engine
