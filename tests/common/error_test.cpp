/*
 * Checks where an error's text comes from: the message stored in it, or, when that is empty, the
 * category's text for its code. The formatting helpers are checked for their prefix and their
 * length limit.
 */
#include "common/error.h"
#include "common/error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrell {
namespace {

TEST(ErrorTest, CategoryTexts) {
  struct Case { int code; const char* text; } cases[] = {
      {0, "OK"}, {300, "Not supported format"}, {400, "Unknown error"}, {-40001, "Unknown error"}};
  for (const auto& c : cases) {
    Error e(c.code, "");
    EXPECT_EQ(e.message(), c.text) << c.code;
    // Only zero counts as success, so the negative code is an error too.
    EXPECT_EQ(bool(e), c.code != 0);
  }
  EXPECT_STREQ(ErrorCategory::instance().name(), "Vantrell");
}

TEST(ErrorTest, StoredMessageWinsAndCopies) {
  Error e(602, "not found");
  Error copy = e;
  EXPECT_EQ(copy.message(), "not found");
  EXPECT_EQ(copy.value(), 602);
  EXPECT_EQ(&copy.code().category(), &ErrorCategory::instance());
  EXPECT_FALSE(Error{});
  EXPECT_EQ(Error{}.message(), "OK");
}

TEST(ErrorTextTest, PrefixAndCut) {
  EXPECT_EQ(error_message("File %s missing", "a.png"), "Vantrell error: File a.png missing");
  EXPECT_EQ(make_error_text("%d", 7), "Vantrell error: 7");
  const std::string long_text(5000, 'x');
  const std::string out = error_message("%s", long_text.c_str());
  // The cut applies to the formatted part alone: 5000 characters shrink to 1023, and the 16 of the
  // prefix come on top, 1039 in all.
  EXPECT_EQ(out.size(), std::string("Vantrell error: ").size() + 1023);
}

}  // namespace
}  // namespace vantrell
