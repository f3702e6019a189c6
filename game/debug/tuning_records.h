#pragma once
// The two tuning records that gameplay components read through DataHolder: the general record
// (joystick, power button, pause time scale, segment stretch) which the debug panel edits live,
// and the game record (magnet and cursor values). Both are authored under assets/data/.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/curve.h"
#include "engine/reflect/record.h"
#include "engine/reflect/references.h"

// A material named in authored data; the renderer resolves the name.
struct MaterialRef : engine::NamedReference {
  static constexpr const char* kReferenceKind = "Material";
  MaterialRef() = default;
  explicit MaterialRef(std::string n) : NamedReference{std::move(n)} {}
};

class ScriptableGeneralData {
 public:
  float JoyFactor = 1.0f;
  float JoyDeadFactor = 0.2f;  // fraction of the joystick radius that steers nothing
  float StartPower = 300.0f;
  float TimeScale = 1.0f;        // game time scale restored after a pause
  float JoystickSize = 1000.0f;  // joystick radius, reference-canvas pixels
  float MaxAngle = 60.0f;        // degrees
  float MaxSpeed = 40.0f;        // metres per second
  float DownForce = 50.0f;       // newtons
  bool ShowJoystick = false;
  float MidSegmentLength = 1.0f;  // stretch factor of a middle track segment

  // Every field of the table, field by field.
  void CopyFrom(const ScriptableGeneralData& otherData);
  // Sets the field named `name`; false (and no change) when no field has that name or the value
  // does not fit its type.
  bool SetField(std::string_view name, const engine::FieldValue& value);
  // The same from text ("0.35", "true"), as the debug panel's inputs give it.
  bool SetField(std::string_view name, std::string_view text);

  static void Reflect(engine::RecordFields<ScriptableGeneralData>& f);
};

class GameData {
 public:
  float MagnetDrag = 10.0f;
  float EdgeMoveMargin = 0.05f;  // fraction of the screen kept clear at the edges
  float MinMagnetDist = 1.0f;    // metres
  float MagnetForce = 10.0f;
  float MagnetConnectedForce = 50.0f;
  float MagnetJoySpeed = 1.0f;
  float MagnetJoyForce = 1.0f;
  float MaxVel = 10.0f;         // metres per second
  float DisconnectDist = 0.1f;  // metres
  float ConnectDist = 0.01f;    // metres
  engine::Curve AttractivenessCurve;
  engine::Curve JoystickForceCurve;
  MaterialRef ConnectedMat, DisconnectedMat, PlayerMat, CubeMaxMat, CubeMinMat;
  float MaxDistFromPlayer = 2.0f;  // metres
  std::vector<MaterialRef> ConnectedMatList;
  std::vector<engine::TemplateRef> LevelTemplateList;

  static void Reflect(engine::RecordFields<GameData>& f);
};
