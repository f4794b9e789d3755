/*
 * Checks the UTF-8 and UTF-16 conversions and the lower-casing on fixed strings: the wide text
 * ends at the first NUL, and malformed bytes become U+FFFD.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(TextTest, Utf8ToWide) {
  struct Case { std::string in; std::u16string out; } cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"\xF0\x9F\x8E\x9E", u"\U0001F39E"},
      {std::string("ab\0cd", 5), u"ab"},
      {"a\xFF" "b", u"a\uFFFD" "b"},
      {"\xC3", u"\uFFFD"},
      {"\xC0\x80", u"\uFFFD"},  // overlong
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_wide(c.in), c.out) << c.in;
}

TEST(TextTest, RoundTripAndLower) {
  const std::string text = "Film \xE2\x80\x93 caf\xC3\xA9 \xF0\x9F\x8E\x9E";
  EXPECT_EQ(wide_to_utf8(utf8_to_wide(text)), text);
  // A lone high surrogate has no UTF-8 form, so U+FFFD is written in its place.
  EXPECT_EQ(wide_to_utf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(to_lower("MiXeD Case"), "mixed case");
}

}  // namespace
}  // namespace vantrell
