#pragma once
// The objects a track is furnished with, built from primitives and registered by name so that
// level files and the environment placer can refer to them: the regular and finish flags, the
// lose collider (tag "Lose") and win collider (tag "Finish"), and the obstacle kinds "Cone",
// "Sign", "Rock" and "Crate". Cones, signs and crates carry rigid bodies so the car can knock
// them loose; rocks stay put.
#include <string>
#include <vector>

// Registers every track template (again after a registry clear; repeated calls are harmless).
void RegisterTrackTemplates();
// The names RegisterTrackTemplates registers.
const std::vector<std::string>& TrackTemplateNames();
