// Default records written as document text, compared byte for byte with texts written by hand.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "state/json_text.h"
#include "state/state.h"

namespace vantrell::states {
namespace {

// Binary mode keeps line ends as they are on disk, which a byte comparison needs. A file that
// cannot be opened yields an empty string, which the test rejects before comparing.
std::string read_file(const std::string& name) {
  std::ifstream in(std::string(VANTRELL_TEST_DATA) + "/state/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct GoldenCase {
  const char* file;
  // State members written one after the other into one archive, in document order.
  std::vector<std::string_view> keys;
};

// GoogleTest finds this by argument lookup and prints the file name for a failing case instead of
// the struct's raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.file; }

class GoldenTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, DefaultRecordsMatchTheHandWrittenText) {
  const GoldenCase& c = GetParam();
  const std::string expected = read_file(c.file);
  ASSERT_FALSE(expected.empty()) << c.file;
  // One archive takes all the keys of a case, so a type's version appears once across them. In
  // film.json, a type met in expand has no version again in film_compression; swapping the keys
  // would change the text.
  const std::string text = json_text([&](OutputArchive& ar) {
    // A failed ASSERT_TRUE returns from the lambda only. The test then still compares the
    // shortened text with the expected one.
    for (std::string_view key : c.keys) ASSERT_TRUE(save_state_member(ar, get_default_state(), key));
  });
  EXPECT_EQ(text, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, GoldenTest,
    testing::Values(GoldenCase{"input.json", {"input"}},
                    GoldenCase{"film.json", {"film", "expand", "film_compression"}},
                    GoldenCase{"print.json", {"print_options"}},
                    GoldenCase{"look.json",
                               {"grain_options", "bloom_options", "halation_options",
                                "vignette_options"}},
                    GoldenCase{"temporal.json", {"film_breath", "gate_weave"}},
                    GoldenCase{"output.json", {"output", "export_options"}}),
    [](const testing::TestParamInfo<GoldenCase>& info) {
      std::string name = info.param.file;
      // Test names may hold only letters, digits and underscores, so the name is cut at the dot:
      // "input.json" becomes "input".
      return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace vantrell::states
