/*
 * Supplies enums and records whose field tables the reflection tests read, write and copy. Each
 * record lists its fields in a Reflect function, and that list, not the struct, decides what the
 * engine sees and in which order. The equality operators let a test compare whole records.
 * Defaults, labels and field order are repeated in the tests' expectations, so a change here has
 * to be made there too.
 */
#pragma once
// Records exercising every kind of field, shared by the reflection tests.
#include <string>
#include <vector>

#include "engine/reflect/record.h"

namespace sample {

// The jump to 4 leaves 1 to 3 without a name, which gives the tests values to be refused; Ice
// follows as 5.
ENGINE_ENUM(Surface, Asphalt, Gravel = 4, Ice);

enum class Result { Finish, Crash, OffTrack };
ENGINE_ENUM_NAMES(Result, "Finish", "Crash", "OffTrack");

struct Band {
  float MaxProgress = 0.0f;
  engine::Color Color = engine::Color::white();
  bool operator==(const Band&) const = default;
  static void Reflect(engine::RecordFields<Band>& f) {
    ENGINE_FIELD(f, MaxProgress).Range(0, 1);
    ENGINE_FIELD(f, Color);
  }
};

struct Tuning {
  enum class Gear { Low, High };
  ENGINE_MEMBER_ENUM_NAMES(Gear, "Low", "High");

  int Lives = 3;
  float Speed = 12.5f;  // metres per second
  bool Boost = false;
  std::string Title = "default";
  Surface Ground = Surface::Asphalt;
  Gear StartGear = Gear::Low;
  engine::Vector2 Offset{1, 2};
  engine::Vector3 Spawn{0, 1, 0};
  engine::Color Tint = engine::Color::red();
  engine::Curve Torque = engine::Curve::Linear(0, 0, 1, 1);
  Band Main;
  std::vector<Band> Bands{Band{}};
  std::vector<float> Heights;
  std::vector<Result> Results;
  engine::TemplateRef Prop;
  // Absent from Reflect, so Find does not know it and CopyFrom leaves it alone.
  int NotInTable = 99;

  bool operator==(const Tuning&) const = default;

  static void Reflect(engine::RecordFields<Tuning>& f) {
    ENGINE_FIELD(f, Lives).Header("Player").Label("Lives left").Hint("restarts before game over");
    ENGINE_FIELD(f, Speed).Range(0, 50);
    ENGINE_FIELD(f, Boost);
    ENGINE_FIELD(f, Title);
    ENGINE_FIELD(f, Ground).Header("World");
    ENGINE_FIELD(f, StartGear);
    ENGINE_FIELD(f, Offset);
    ENGINE_FIELD(f, Spawn);
    ENGINE_FIELD(f, Tint);
    ENGINE_FIELD(f, Torque);
    ENGINE_FIELD(f, Main);
    ENGINE_FIELD(f, Bands);
    ENGINE_FIELD(f, Heights);
    ENGINE_FIELD(f, Results);
    ENGINE_FIELD(f, Prop);
    // A computed field without storage of its own. Setting 20 makes Lives 10; an odd 7 makes it 3,
    // which reads back as 6.
    f.Property<int>(
        "DoubleLives", [](const Tuning& t) { return t.Lives * 2; }, [](Tuning& t, const int& v) { t.Lives = v / 2; });
  }
};

// A record that holds a list of itself.
struct Node {
  std::string Name;
  std::vector<Node> Children;
  bool operator==(const Node&) const = default;
};
// The free-function form of Reflect, where Band and Tuning use a static member.
inline void Reflect(engine::RecordFields<Node>& f) {
  ENGINE_FIELD(f, Name);
  ENGINE_FIELD(f, Children);
}

}  // namespace sample
