// The C-library text forms of reals that the web build uses in place of std::from_chars and
// std::to_chars must answer exactly as the standard ones do, which the desktop library has.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/std_compat.h"

namespace portable = engine::compat::portable;

namespace {

// The text is held as a bare pointer, so a case must refer to storage that outlives the test run,
// as string literals do.
struct ParseCase {
  const char* text;
};

// Needs no setup of its own; it only carries the parameter to the test.
class PortableFromChars : public ::testing::TestWithParam<ParseCase> {};

// Runs both parsers on the same range and compares error code, characters consumed and resulting
// value.
template <class T>
void ExpectSameParse(const char* text) {
  // The range stops before the terminator, so the empty text is a truly empty range.
  const char* end = text + std::strlen(text);
  // Both outputs start at the same non-zero value, so a parser that writes 0 on failure is caught.
  T ours = T(7), theirs = T(7);
  const auto a = portable::FromChars(text, end, ours);
  const auto b = std::from_chars(text, end, theirs);
  EXPECT_EQ(static_cast<int>(a.ec), static_cast<int>(b.ec)) << '"' << text << '"';
  // The stopping point matters as much as the value: "1e" is a valid 1 followed by an unused e, so
  // only one character may be consumed.
  EXPECT_EQ(a.ptr - text, b.ptr - text) << '"' << text << '"';
  // NaN never equals itself, so it needs its own check instead of EXPECT_EQ.
  if (std::isnan(theirs))
    EXPECT_TRUE(std::isnan(ours)) << '"' << text << '"';
  else
    EXPECT_EQ(ours, theirs) << '"' << text << '"';  // also: untouched on failure
}

TEST_P(PortableFromChars, AgreesWithTheStandardForFloatAndDouble) {
  // Both widths are needed because range limits differ: 1e40 overflows a float but fits a double,
  // while 1e400 overflows both.
  ExpectSameParse<float>(GetParam().text);
  ExpectSameParse<double>(GetParam().text);
}

// Several texts are ones strtod accepts but std::from_chars does not: a leading plus, leading
// white space and a hexadecimal prefix. For "0x10" the standard reads just the 0 and stops at the
// x.
INSTANTIATE_TEST_SUITE_P(Texts, PortableFromChars,
                         ::testing::Values(ParseCase{"1.5"}, ParseCase{"-0.25"}, ParseCase{".5"}, ParseCase{"5."},
                                           ParseCase{"1e3"}, ParseCase{"2.5E-3"}, ParseCase{"1e"}, ParseCase{"1e+"},
                                           ParseCase{"1.5xyz"}, ParseCase{"0x10"}, ParseCase{"-0x1p3"},
                                           ParseCase{"inf"}, ParseCase{"-infinity"}, ParseCase{"nan"},
                                           ParseCase{"1e40"}, ParseCase{"1e-50"}, ParseCase{"1e400"},
                                           ParseCase{"3.4028235e38"}, ParseCase{"+1"}, ParseCase{" 1"},
                                           ParseCase{"\t1"}, ParseCase{"abc"}, ParseCase{""}, ParseCase{"-"},
                                           ParseCase{"--1"}, ParseCase{"0"}, ParseCase{"-0"}));

TEST(PortableToChars, WritesTheStandardsShortestText) {
  // The set covers signed zero, infinities, the largest float and the smallest subnormal, and
  // powers of ten on both sides of where the shortest text changes between fixed and scientific
  // form.
  const float values[] = {0.0f,
                          -0.0f,
                          0.1f,
                          1.0f / 3.0f,
                          2.5f,
                          -2.5f,
                          1200.0f,
                          123456.0f,
                          1234567.0f,
                          1e7f,
                          1e8f,
                          1.23e8f,
                          1e10f,
                          1e-4f,
                          1e-5f,
                          1e-7f,
                          3.14159f,
                          1e-38f,
                          1e-45f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (float v : values) {
    char ours[64], theirs[64];
    const auto a = portable::ToChars(ours, ours + sizeof ours, v);
    const auto b = std::to_chars(theirs, theirs + sizeof theirs, v);
    // A failed conversion leaves no text to compare, so the test stops here.
    ASSERT_EQ(static_cast<int>(a.ec), 0) << v;
    // Neither function writes a terminator; the returned pointer marks the end of the text.
    EXPECT_EQ(std::string(ours, a.ptr), std::string(theirs, b.ptr)) << v;
  }
}

TEST(PortableToChars, ReportsABufferTooSmall) {
  // The shortest text that reads back as this float is 0.33333334, ten characters, far more than
  // fit here.
  char small[3];
  const auto r = portable::ToChars(small, small + sizeof small, 1.0f / 3.0f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  // On overflow the returned pointer is the end of the buffer, as with std::to_chars.
  EXPECT_EQ(r.ptr, small + sizeof small);
}

}  // namespace
