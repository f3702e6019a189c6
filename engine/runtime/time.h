#pragma once
// Time and App: the frame clock and program-wide settings.
#include <string>

namespace engine {

struct Time {
  static inline float deltaTime = 0.0f;                // seconds, scaled; fixedDeltaTime inside fixed steps
  static inline float unscaledDeltaTime = 0.0f;        // seconds
  static inline float fixedDeltaTime = 0.02f;          // seconds per physics step
  static inline float maximumDeltaTime = 1.0f / 3.0f;  // longest frame counted, seconds
  static inline int maximumFixedStepsPerFrame = 17;
  static inline float time = 0.0f;          // seconds of game time since start (preciseTime rounded)
  static inline float unscaledTime = 0.0f;  // seconds of real time since start
  // The clocks every timer counts on: the frame times summed in double precision.
  static inline double preciseTime = 0.0;          // seconds of game time since start
  static inline double preciseUnscaledTime = 0.0;  // seconds of real time since start
  static inline float fixedTime = 0.0f;
  static inline float timeScale = 1.0f;
  static inline int frameCount = 0;
  static inline bool inFixedTimeStep = false;
  static void ResetClock();

  // The one rule of every timer (routines, tweens, delayed destroys, the game's timers): a time
  // counts as reached within this tolerance, so frame times that add up to a mark in real numbers
  // reach it on that frame despite float rounding (five 0.1 s frames reach 0.5 s).
  static constexpr double kTimerTolerance = 1e-5;  // seconds
  static bool Reached(double elapsed, double target) { return elapsed >= target - kTimerTolerance; }
};

struct App {
  static inline bool isPlaying = true;     // false in authoring mode
  static inline int targetFrameRate = -1;  // frames per second the window loop aims for; -1 = none
  static inline std::string version = "0.1.0";
  static inline std::string productName = "Crestrun";
  static inline bool quitRequested = false;
  static void Quit() { quitRequested = true; }
};

}  // namespace engine
