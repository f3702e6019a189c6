#pragma once
// The objects a track is furnished with, built from primitives and registered by name so that
// level files and the environment placer can refer to them: the flags "Regular_flag" and
// "Finish_flag", the lose collider (tag "Lose") and win collider (tag "Finish"), and the obstacle
// kinds "Cone", "Road_sign", "Rock" and "Crate", and the pieces of the prop placers: "Brick",
// "Barrel", "Hay_bale", "Rope_post", "Rope_link", "Snake_head" and "Snake_section". Flags stand on
// kinematic bodies, cones, signs, crates and placer pieces on dynamic ones (rope posts and the
// snake's head are fixed), so the car can knock them loose; rocks stay put.
#include <string>
#include <vector>

// Registers every track template (again after a registry clear; repeated calls are harmless).
void RegisterTrackTemplates();
// The names RegisterTrackTemplates registers.
const std::vector<std::string>& TrackTemplateNames();
