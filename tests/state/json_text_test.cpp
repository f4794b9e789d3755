// Number and text forms of the document writer.

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "state/clut_file.h"
#include "state/json_text.h"

namespace vantrell::states {
namespace {

// The digits identify the double, not the float it came from: 0.9f becomes 0.8999999761581421.
// Plain notation reaches from 0.000001 to below 1e21 and keeps a ".0" on whole numbers; 1e-7f and
// 1e21 take an exponent.
TEST(DoubleTextTest, FloatsWidenedToDouble) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {100.0f, "100.0"},
      {1080.0f, "1080.0"},
      {0.9f, "0.8999999761581421"},
      {0.001f, "0.0010000000474974513"},
      {0.8f, "0.800000011920929"},
      {0.5f, "0.5"},
      {1.6f, "1.600000023841858"},
      {-0.25f, "-0.25"},
      {1e-7f, "1.0000000116860974e-7"},
      {1e21f, "1.0000000200408773e21"},
      {1e-6, "0.000001"},
      {1e20, "100000000000000000000.0"},
      {1e21, "1e21"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(double_text(c.value), c.text) << c.text;
}

TEST(JsonTextTest, StringsKeepTheirBytesWithEscapes) {
  CLutFile ref;
  // The id is full of number-like text, which must pass through untouched by the number
  // formatting; only its quotes gain backslashes.
  ref.id = "0.5 \"1e3\" -2.0";
  ref.local_path = "C:\\LUTs\\film\x01\t";
  const std::string text = json_text("profile", ref);
  EXPECT_NE(text.find("\"id\": \"0.5 \\\"1e3\\\" -2.0\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"local_path\": \"C:\\\\LUTs\\\\film\\u0001\\t\""), std::string::npos)
      << text;
}

TEST(JsonTextTest, AFailingWriterLeavesTheCutOffTextAndPassesTheError) {
  std::ostringstream out;
  // The root object is closed although the writer threw, so the output is the one finished member
  // and a final brace. The caller must rely on the exception, since the text alone looks complete.
  EXPECT_THROW(write_json(out,
                          [](OutputArchive& ar) {
                            ar(cereal::make_nvp("first", 0.1f));
                            throw std::runtime_error("stop");
                          }),
               std::runtime_error);
  EXPECT_EQ(out.str(), "{\n    \"first\": 0.10000000149011612\n}");
}

}  // namespace
}  // namespace vantrell::states
