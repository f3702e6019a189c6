/*
 * Checks the conversion between enumerators, their names and their numbers, both for the declared
 * sample enums and for a list parsed straight from text. Unknown input has to come back as nullopt
 * or as the bare number, never as some other enumerator.
 */
#include <gtest/gtest.h>

#include "sample_records.h"

namespace {

using engine::EnumFromString;
using engine::EnumInfoOf;
using engine::EnumToString;

TEST(EnumInfo, DeclaredEnumsKnowTheirNamesAndValues) {
  const auto& surface = EnumInfoOf<sample::Surface>();
  EXPECT_EQ(surface.typeName(), "Surface");
  ASSERT_EQ(surface.entries().size(), 3u);
  EXPECT_EQ(surface.ValueOf("Asphalt"), 0);
  EXPECT_EQ(surface.ValueOf("Gravel"), 4);
  EXPECT_EQ(surface.ValueOf("Ice"), 5);  // counts on from the explicit value, as the compiler does
  EXPECT_EQ(static_cast<int>(sample::Surface::Ice), 5);
  EXPECT_EQ(EnumToString(sample::Result::OffTrack), "OffTrack");
  EXPECT_EQ(EnumToString(sample::Tuning::Gear::High), "High");
  EXPECT_EQ(EnumFromString<sample::Result>("Crash"), sample::Result::Crash);
}

TEST(EnumInfo, UnknownNamesAndValuesAreReportedNotInvented) {
  EXPECT_EQ(EnumFromString<sample::Result>("crash"), std::nullopt);  // names are case-sensitive
  EXPECT_EQ(EnumFromString<sample::Surface>(""), std::nullopt);
  // 2 lies in the gap between Asphalt (0) and Gravel (4), so the number itself is returned as
  // text.
  EXPECT_EQ(EnumToString(static_cast<sample::Surface>(2)), "2");
  EXPECT_FALSE(EnumInfoOf<sample::Surface>().Contains(1));
}

TEST(EnumInfo, ParseReadsTheEnumeratorListAsWritten) {
  // C counts on from -2 to -1, 0x10 is read as 16, and the trailing comma adds no fifth entry.
  const auto info = engine::EnumInfo::Parse("E", " A ,B= -2, C , D = 0x10, ");
  ASSERT_EQ(info.entries().size(), 4u);
  const std::pair<const char*, long long> expected[] = {{"A", 0}, {"B", -2}, {"C", -1}, {"D", 16}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(info.entries()[i].name, expected[i].first);
    EXPECT_EQ(info.entries()[i].value, expected[i].second);
  }
}

}  // namespace
