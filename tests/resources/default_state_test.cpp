// The default State as the effect-state document writes it, without profile resolution,
// compared byte for byte with a text written by hand.

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "state/json_text.h"
#include "state/state.h"

namespace vantrell {
namespace {

TEST(DefaultStateTest, DocumentMatchesTheHandWrittenText) {
  std::ifstream in(std::string(VANTRELL_TEST_DATA) + "/resources/default_state.json", std::ios::binary);
  std::ostringstream expected;
  expected << in.rdbuf();
  ASSERT_FALSE(expected.str().empty());
  EXPECT_EQ(states::json_text("state", get_default_state()), expected.str());
}

}  // namespace
}  // namespace vantrell
