#pragma once
// The frame, in the order Runtime::Step runs it. Every module hooks into one of these points and
// nowhere else; tests pin the order with one table-driven case.
//
//  1. InputPoll        input backends sample touches, mouse and keys.
//  2. Fixed steps      as many as the scaled time requires (none while timeScale is 0, at most
//                      Time::maximumFixedStepsPerFrame). Each step runs:
//                        a. OnPhysicsStep of every started, active and enabled script;
//                        b. FixedSimulate: physics simulates and delivers trigger and collision
//                           callbacks;
//                        c. FixedAfter: routines waiting for the fixed update resume.
//  3. OnFirstFrame            of scripts awoken, active and enabled but not started yet (components
//                      added during this frame's OnFirstFrame pass start on the next frame).
//  4. OnFrame           of every started, active and enabled script.
//  5. Routines         timed routines resume (NextFrame, Wait, Until, ...).
//  6. Continuations    continuations of awaited tasks run, in the order they were queued.
//  7. Tweens           tweens advance.
//  8. OnLateFrame       of every started, active and enabled script.
//  9. End of frame     pending destroys (including delayed ones now due), then a pending scene
//                      load (the new scene made active, the old one destroyed, so that objects
//                      its destroy hooks create join the new scene; recipe built, sceneLoaded
//                      raised).
// 10. Render           the renderer draws the frame (nothing on the null backend).
//
// Lifecycle of one component:
//  - OnCreate, then OnEnabled (when enabled), as soon as it is added to an active object, or when its
//    object first becomes active in the hierarchy; inside a scene recipe or an Spawn these
//    calls wait until the whole tree is built, then run in creation order.
//  - OnFirstFrame once, in the OnFirstFrame pass before its first OnFrame.
//  - OnDisabled when it or its object stops being active and enabled; OnEnabled when it comes back.
//  - On destruction: OnDisabled (if it was enabled), then OnDestroyed (if it was awoken), then
//    the flows it owns are cancelled (engine/async/README.md) and its subscriptions end as it is
//    freed (engine/core/README.md). Objects its hooks create under a dying parent are destroyed
//    with it.
//  - In authoring mode (App::isPlaying false) only components whose executeAlways() is
//    true receive these hooks; OnEdited and Reset are invoked by the authoring tools.

namespace engine {

enum class FramePhase {
  InputPoll,
  FixedSimulate,
  FixedAfter,
  Routines,
  Continuations,
  Tweens,
  Render,
};

}  // namespace engine
