#pragma once
// Timer: a cycle of `duration` seconds of game time with pause, resume and speed change. The ratio
// runs from 0 to 1 over a cycle; TimerComplete is raised at the end of each cycle.
#include <string>

#include "engine/core/channel.h"
#include "engine/runtime/component.h"

class Timer : public engine::Script {
 public:
  enum class State { Active = 0, Stopped = 1, Paused = 2 };

  engine::Channel<> TimerComplete;
  float duration = 0.0f;       // seconds of game time per cycle
  float PauseDuration = 0.0f;  // seconds; 0 = paused until Resume
  bool Repeat = false;
  // Times on the engine's precise clock (Time::preciseTime), so a cycle ends on its frame even
  // hours into a run.
  double startTime = 0.0;  // game time at which the current cycle (virtually) began
  State state = State::Stopped;
  double pauseStartTime = 0.0;
  float pauseRatio = 0.0f;
  float currentFactor = 1.0f;  // speed factor
  float origDuration = 0.0f;   // seconds per cycle at speed factor 1

  // An empty object named timerName under tar (world placement kept) carrying a new Timer.
  static Timer* AddTimer(engine::Transform* tar, const std::string& timerName);

  float Ratio() const;
  bool Active() const { return state != State::Stopped; }
  void Stop();
  // _duration -1 keeps the current duration; the cycle starts autoCompletePercent done.
  void Reset(float _duration, float autoCompletePercent = 0.0f, bool _repeat = false);
  using engine::Script::Reset;  // the authoring tools' reset stays beside the timed one
  // _duration <= 0 pauses until Resume.
  void Pause(float _duration = 0.0f);
  void Resume();
  // Keeps the current ratio; the factor is at least 0.0001.
  void ChangeSpeed(float newFactor);

  void OnFrame() override;
};
