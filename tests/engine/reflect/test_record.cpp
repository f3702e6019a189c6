/*
 * Exercises the tables that describe a struct's fields at run time and the text access built on
 * them. A RecordType lists the fields, and each field reads or writes one struct instance through
 * a FieldValue. CopyFrom copies what the table lists, while SetField and GetField follow a path
 * such as Bands[1].Color to one field and convert between its value and text. Many expected
 * results rest on the defaults of Tuning, such as a Speed of 12.5 and a single band, so changing
 * those defaults changes the tests.
 */
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "sample_records.h"

namespace {

using engine::FieldKind;
using engine::RecordType;
using sample::Band;
using sample::Tuning;

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Runtime::Reset(); }
  void TearDown() override {
    // Registered templates are found by name through static calls, so one left behind would still
    // resolve in a later test.
    engine::TemplateRegistry::Clear();
    engine::Runtime::Reset();
  }
};

TEST_F(RecordTest, TableListsFieldsInDeclarationOrderWithKindsAndAttributes) {
  const RecordType& t = RecordType::Of<Tuning>();
  EXPECT_EQ(t.name(), "Tuning");
  struct Expected {
    const char* name;
    FieldKind kind;
    const char* typeName;
  };
  const Expected expected[] = {
      {"Lives", FieldKind::Int, "int"},
      {"Speed", FieldKind::Float, "float"},
      {"Boost", FieldKind::Bool, "bool"},
      {"Title", FieldKind::String, "string"},
      {"Ground", FieldKind::Enum, "Surface"},
      {"StartGear", FieldKind::Enum, "Gear"},
      {"Offset", FieldKind::Vector2, "Vector2"},
      {"Spawn", FieldKind::Vector3, "Vector3"},
      {"Tint", FieldKind::Color, "Color"},
      {"Torque", FieldKind::Curve, "Curve"},
      {"Main", FieldKind::Record, "Band"},
      {"Bands", FieldKind::List, "list of Band"},
      {"Heights", FieldKind::List, "list of float"},
      {"Results", FieldKind::List, "list of Result"},
      {"Prop", FieldKind::Reference, "Template name"},
      {"DoubleLives", FieldKind::Int, "int"},
  };
  // Stops the test on a mismatch, because the loop below indexes both sequences with the same i.
  ASSERT_EQ(t.fields().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(t.fields()[i].name(), expected[i].name);
    EXPECT_EQ(t.fields()[i].kind(), expected[i].kind);
    // The kind alone says only List or Enum; the type name also pins the element or enum type, as
    // in "list of Band".
    EXPECT_EQ(engine::TypeName(t.fields()[i].type()), expected[i].typeName);
  }

  const auto* lives = t.Find("Lives");
  EXPECT_EQ(lives->header(), "Player");
  EXPECT_EQ(lives->label(), "Lives left");
  EXPECT_EQ(lives->hint(), "restarts before game over");
  const auto* speed = t.Find("Speed");
  EXPECT_EQ(speed->label(), "Speed");  // no label given: the name
  EXPECT_TRUE(speed->attributes().hasRange);
  EXPECT_EQ(speed->attributes().rangeMax, 50.0f);
  EXPECT_EQ(t.Find("Ground")->header(), "World");
  EXPECT_TRUE(t.Find("Boost")->header().empty());
  // NotInTable is a real member of Tuning, yet lookup by name sees only what the table lists.
  EXPECT_EQ(t.Find("NotInTable"), nullptr);
}

TEST_F(RecordTest, GetterAndSetterReachMembersAndProperties) {
  Tuning t;
  const RecordType& type = RecordType::Of<Tuning>();
  // The float member comes back as a double. 12.5 is exact in both types, so plain equality works.
  EXPECT_EQ(type.Find("Speed")->Get(&t), engine::FieldValue(12.5));
  EXPECT_TRUE(type.Find("Lives")->Set(&t, engine::FieldValue(7LL)));
  EXPECT_EQ(t.Lives, 7);
  // DoubleLives is computed from Lives: 7 reads as 14, and writing 20 below stores 10.
  EXPECT_EQ(type.Find("DoubleLives")->Get(&t), engine::FieldValue(14LL));
  EXPECT_TRUE(type.Find("DoubleLives")->Set(&t, engine::FieldValue(20LL)));
  EXPECT_EQ(t.Lives, 10);
  // A property has no storage of its own to point at, which is also why the path DoubleLives.X is
  // refused in the SetField cases.
  EXPECT_EQ(type.Find("DoubleLives")->Address(&t), nullptr);
  // Values of the wrong alternative or out of range are refused.
  EXPECT_FALSE(type.Find("Lives")->Set(&t, engine::FieldValue(std::string("x"))));
  // 2^40 does not fit an int. Cutting it to the low 32 bits would store 0, so the setter has to
  // refuse it.
  EXPECT_FALSE(type.Find("Lives")->Set(&t, engine::FieldValue(1LL << 40)));
  // An integer is accepted for an enum only if it matches a listed value, and 2 is not one for
  // Surface.
  EXPECT_FALSE(type.Find("Ground")->Set(&t, engine::FieldValue(2LL)));
  EXPECT_EQ(t.Lives, 10);
  EXPECT_EQ(t.Ground, sample::Surface::Asphalt);

  auto* bands = type.Find("Bands")->As<std::vector<Band>>(&t);
  ASSERT_NE(bands, nullptr);
  EXPECT_EQ(bands, &t.Bands);
  // As checks the requested type against the field's own, so a wrong element type gives null, not
  // a miscast pointer.
  EXPECT_EQ(type.Find("Bands")->As<std::vector<float>>(&t), nullptr);
}

TEST_F(RecordTest, CopyFromCopiesTableFieldsDeeplyAndLeavesOthers) {
  Tuning src;
  src.Lives = 1;
  src.Bands = {Band{0.5f, engine::Color::blue()}, Band{1.0f, engine::Color::green()}};
  src.Heights = {1, 2, 3};
  src.Torque = engine::Curve::Constant(0, 2, 4);
  src.Prop.name = "Cone";
  src.NotInTable = 5;
  Tuning dst;
  // dst starts from defaults, so its NotInTable of 99 surviving the 5 in src shows that unlisted
  // members are skipped.
  engine::CopyFrom(dst, src);
  EXPECT_EQ(dst.Lives, 1);
  EXPECT_EQ(dst.Bands, src.Bands);
  EXPECT_EQ(dst.Heights, src.Heights);
  EXPECT_EQ(dst.Torque, src.Torque);
  EXPECT_EQ(dst.Prop.name, "Cone");
  EXPECT_EQ(dst.NotInTable, 99);
  // Changing the source after the copy shows that the two lists share no storage: dst keeps 0.5.
  src.Bands[0].MaxProgress = 0.9f;
  EXPECT_EQ(dst.Bands[0].MaxProgress, 0.5f);
}

// One SetField call and its outcome. On success readBack is the text GetField returns, which may
// be normalised: " 42 " reads back as "42". On failure errorFragment must occur somewhere in the
// message.
struct SetCase {
  const char* path;
  const char* text;
  const char* readBack;  // nullptr: SetField must fail
  const char* errorFragment = "";
};

TEST_F(RecordTest, SetFieldParsesTextByTheFieldsKind) {
  // Numeric enum text must name an existing value, so "5" reads back as Ice while "1" fails. A
  // colour given with three components gets alpha 1, and the hex alpha 80 is 128/255, or
  // 0.5019608.
  const SetCase cases[] = {
      {"Lives", " 42 ", "42"},
      {"Lives", "-7", "-7"},
      {"Lives", "4.5", nullptr, "expected int"},
      {"Lives", "9999999999", nullptr, "expected int"},
      {"Lives", "", nullptr, "expected int"},
      {"Speed", "0.25f", "0.25"},
      {"Speed", "1e3", "1000"},
      {"Speed", "fast", nullptr, "expected float, got \"fast\""},
      {"Speed", "1e39", nullptr, "does not fit float"},
      {"Boost", "True", "true"},
      {"Boost", "0", "false"},
      {"Boost", "yes", nullptr, "expected bool"},
      {"Title", "a, b. [c]", "a, b. [c]"},
      {"Ground", "Gravel", "Gravel"},
      {"Ground", "5", "Ice"},
      {"Ground", "1", nullptr, "expected Surface"},
      {"Ground", "gravel", nullptr, "expected Surface"},
      {"StartGear", "High", "High"},
      {"Offset", "(3, -4)", "3,-4"},
      {"Offset", "1,2,3", nullptr, "expected Vector2"},
      {"Spawn", "1.5,2,3", "1.5,2,3"},
      {"Tint", "#00FF0080", "0,1,0,0.5019608"},
      {"Tint", "0.1, 0.2, 0.3", "0.1,0.2,0.3,1"},
      {"Tint", "#GG0000", nullptr, "expected Color"},
      {"Main.MaxProgress", "0.75", "0.75"},
      {"Bands[0].MaxProgress", "0.5", "0.5"},
      {"Bands[1].Color", "#0000FF", "0,0,1,1"},  // one past the end: the list grows
      {"Bands[3].Color", "#0000FF", nullptr, "past the end"},
      {"Heights[0]", "2", "2"},
      {"Results[0]", "OffTrack", "OffTrack"},
      {"Prop", "Cone", "Cone"},
      {"DoubleLives", "8", "8"},
      {"Torque", "1", nullptr, "cannot be set from text"},
      {"Main", "1", nullptr, "cannot be set from text"},
      {"Missing", "1", nullptr, "no field \"Missing\" in Tuning"},
      {"Main.Nope", "1", nullptr, "no field \"Nope\" in Band"},
      {"Lives.Part", "1", nullptr, "no fields"},
      {"Lives[0]", "1", nullptr, "not a list"},
      {"Bands[x]", "1", nullptr, "malformed field path"},
      {"DoubleLives.X", "1", nullptr, "is a property"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " = " + c.text);
    // Each case gets a new Tuning, so a list grown by one path cannot make a later index valid.
    Tuning t;
    const Tuning before = t;
    std::string error;
    const bool ok = engine::SetField(t, c.path, c.text, &error);
    if (c.readBack) {
      ASSERT_TRUE(ok) << error;
      EXPECT_EQ(engine::GetField(t, c.path), std::optional<std::string>(c.readBack));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
      // Compares the whole record, so a path that fails late must not leave a partly applied
      // change, such as a list that has already grown.
      EXPECT_TRUE(t == before) << "a failed SetField changed the record";
    }
  }
}

TEST_F(RecordTest, SetFieldGrowsAListByOneForAnIndexJustPastItsEnd) {
  Tuning t;
  // The default Tuning holds one band, so index 1 is just past the end and appends one element
  // before its field is set.
  ASSERT_TRUE(engine::SetField(t, "Bands[1].MaxProgress", "0.3"));
  ASSERT_EQ(t.Bands.size(), 2u);
  EXPECT_EQ(t.Bands[1].MaxProgress, 0.3f);
  EXPECT_EQ(t.Bands[1].Color, engine::Color::white());  // the rest of the new element is default
}

TEST_F(RecordTest, GetFieldReportsUnknownAndCompositePathsAsEmpty) {
  Tuning t;
  EXPECT_EQ(engine::GetField(t, "Missing"), std::nullopt);
  EXPECT_EQ(engine::GetField(t, "Bands"), std::nullopt);
  // Unlike SetField, reading the index just past the end must not append; the size check below
  // confirms it.
  EXPECT_EQ(engine::GetField(t, "Bands[1]"), std::nullopt);  // past the end, and nothing grows
  EXPECT_EQ(t.Bands.size(), 1u);
  EXPECT_EQ(engine::GetField(t, "Torque"), std::nullopt);
  EXPECT_EQ(engine::GetField(t, "Speed"), std::optional<std::string>("12.5"));
}

TEST_F(RecordTest, RecordsMayHoldListsOfThemselves) {
  sample::Node root;
  // Both Children lists start empty, so each [0] on the path appends a node before the next step
  // descends into it.
  ASSERT_TRUE(engine::SetField(root, "Children[0].Children[0].Name", "leaf"));
  EXPECT_EQ(root.Children.at(0).Children.at(0).Name, "leaf");
  sample::Node copy;
  engine::CopyFrom(copy, root);
  EXPECT_EQ(copy, root);
  // The element type leads back to the record of Node itself, so a table has to be able to refer
  // to its own type.
  EXPECT_EQ(RecordType::Of<sample::Node>().Find("Children")->type().element().record().name(), "Node");
}

TEST_F(RecordTest, TemplateReferenceResolvesThroughTheRegistry) {
  engine::Template cone;
  cone.name = "Cone";
  cone.build = [] { return engine::SceneObject::Create("Cone"); };
  engine::TemplateRegistry::Register(cone);
  Tuning t;
  EXPECT_EQ(t.Prop.get(), nullptr);
  ASSERT_TRUE(engine::SetField(t, "Prop", "Cone"));
  ASSERT_NE(t.Prop.get(), nullptr);
  EXPECT_EQ(t.Prop.get()->name, "Cone");
  // The reference follows its current name: after the rename, get() no longer returns the template
  // it found before.
  t.Prop.name = "Missing";
  EXPECT_EQ(t.Prop.get(), nullptr);
}

}  // namespace
