/*
 * Lists the fields of both tuning records for reflection, and sets or copies the general record's
 * values through its list. A member without a line in Reflect is not found by name and not copied.
 */
#include "game/debug/tuning_records.h"

#include "engine/core/log.h"

void ScriptableGeneralData::Reflect(engine::RecordFields<ScriptableGeneralData>& f) {
  // The order here is the order of the panel's rows, and the header puts a title row above
  // JoyFactor. The names also go into the stored keys, such as "Setup_1_MaxSpeed", so a renamed
  // field no longer finds its saved value.
  ENGINE_FIELD(f, JoyFactor).Header("General");
  ENGINE_FIELD(f, JoyDeadFactor);
  ENGINE_FIELD(f, StartPower);
  ENGINE_FIELD(f, TimeScale);
  ENGINE_FIELD(f, JoystickSize);
  ENGINE_FIELD(f, MaxAngle);
  ENGINE_FIELD(f, MaxSpeed);
  ENGINE_FIELD(f, DownForce);
  ENGINE_FIELD(f, ShowJoystick);
  ENGINE_FIELD(f, MidSegmentLength);
}

void ScriptableGeneralData::CopyFrom(const ScriptableGeneralData& otherData) { engine::CopyFrom(*this, otherData); }

bool ScriptableGeneralData::SetField(std::string_view name, const engine::FieldValue& value) {
  const engine::FieldInfo* field = engine::RecordType::Of<ScriptableGeneralData>().Find(name);
  if (!field) return false;
  return field->Set(this, value);
}

bool ScriptableGeneralData::SetField(std::string_view name, std::string_view text) {
  const engine::RecordType& type = engine::RecordType::Of<ScriptableGeneralData>();
  // Only whole field names: the panel names fields, never paths into them.
  if (!type.Find(name)) return false;
  std::string error;
  // Text that does not fit is logged with the field name and the reason; an unknown name has
  // already returned above without a log entry.
  if (type.SetField(this, name, text, &error)) return true;
  engine::Log::Warning("ScriptableGeneralData::SetField::" + std::string(name) + "::" + error);
  return false;
}

void GameData::Reflect(engine::RecordFields<GameData>& f) {
  ENGINE_FIELD(f, MagnetDrag);
  ENGINE_FIELD(f, EdgeMoveMargin);
  ENGINE_FIELD(f, MinMagnetDist);
  ENGINE_FIELD(f, MagnetForce);
  ENGINE_FIELD(f, MagnetConnectedForce);
  ENGINE_FIELD(f, MagnetJoySpeed);
  ENGINE_FIELD(f, MagnetJoyForce);
  ENGINE_FIELD(f, MaxVel);
  ENGINE_FIELD(f, DisconnectDist);
  ENGINE_FIELD(f, ConnectDist);
  ENGINE_FIELD(f, AttractivenessCurve);
  ENGINE_FIELD(f, JoystickForceCurve);
  ENGINE_FIELD(f, ConnectedMat);
  ENGINE_FIELD(f, DisconnectedMat);
  ENGINE_FIELD(f, PlayerMat);
  ENGINE_FIELD(f, CubeMaxMat);
  ENGINE_FIELD(f, CubeMinMat);
  ENGINE_FIELD(f, MaxDistFromPlayer);
  ENGINE_FIELD(f, ConnectedMatList);
  ENGINE_FIELD(f, LevelTemplateList);
}
