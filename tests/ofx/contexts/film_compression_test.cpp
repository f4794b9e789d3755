// The film compression context: its listing, the record a frame writes at its time, and
// "Disable All Tools".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ofx/contexts/context_plugin.h"

namespace vantrell::ofx::testing {
namespace {

using FilmCompressionTest = ContextTest;

// One label fills the short, long and hint fields. The increment is 0.1 held as a float and
// printed as a double. Inside this function the argument named numbers hides the helper of that
// name.
std::string slider(const std::string& name, const std::string& label, const std::string& numbers) {
  return "double " + name + " \"" + label + "\" " + numbers + " short \"" + label + "\" long \"" + label +
         "\" hint \"" + label + "\" script \"" + name +
         "\" increment 0.10000000149011612 type Scale coordinates Canonical evaluate on animates on enabled on";
}

TEST_F(FilmCompressionTest, ListsTheCompressionGroup) {
  const std::vector<std::string> expected{
      R"(group filmCompressionGroup "Film Compression" short "Film Compression" )"
      R"(long "Processing Film Compression" hint "Film Compression" script "filmCompressionGroup" )"
      R"(enabled on open off)",
      slider("compressionLevel", "Impact", "default 60 range [0, 100]"),
      slider("compressionWhitePoint", "White Point", "default 100 range [50, 120]"),
      slider("compressionToneRange", "Tonal Range", "default 30 range [0, 100]"),
      slider("compressionPreserveSaturation", "Color Density", "default 50 range [0, 100]"),
      R"(boolean filmCompressionGroupEnabled "Enabled" default 0 short "Enabled" long "Enabled" hint "" )"
      R"(script "filmCompressionGroupEnabled" evaluate on animates off enabled on)",
  };
  // The first mask lacks this tool's bit and the second is exactly that bit, yet the listing is
  // the same: the "Enabled" box defaults to 0 whatever the mask says.
  for (std::uint32_t default_on : {0x100u, 0x40000u}) {
    SCOPED_TRACE(default_on);
    create({.tool_mask = 0x40000, .default_on_mask = default_on});
    EXPECT_EQ(group_listing("filmCompressionGroup"), expected);
    // Each pass creates a new instance, so the previous one is released first.
    release();
  }
}

TEST_F(FilmCompressionTest, FrameWritesTheRecordAtItsTime) {
  create({.tool_mask = 0x40000});
  EXPECT_FALSE(frame().film_compression.enabled);
  set("filmCompressionGroupEnabled", numbers({1.0}));
  for (const char* name : {"compressionLevel", "compressionWhitePoint", "compressionToneRange",
                           "compressionPreserveSaturation"}) {
    // Keys of 60 at time 0 and 80 at time 2 give 60 + 20 * 1/2 = 70 at time 1. Both values fit
    // every slider here, including White Point with its range of [50, 120].
    instance->param(name)->set_value_at(0.0, numbers({60.0}));
    instance->param(name)->set_value_at(2.0, numbers({80.0}));
  }
  const State state = frame(1.0);
  const auto& c = state.film_compression;
  EXPECT_TRUE(c.enabled);
  EXPECT_EQ(c.impact.value, 70.0f);
  EXPECT_EQ(c.white_point.value, 70.0f);
  EXPECT_EQ(c.range.value, 70.0f);
  EXPECT_EQ(c.color_density.value, 70.0f);
  // No slider feeds this limit; it must hold 0.9 however the range value is set.
  EXPECT_EQ(c.range.out_max, 0.9f);
  // The film record has compression fields of its own. This context must leave them at their
  // defaults and write only film_compression.
  EXPECT_EQ(state.film.compression_impact, get_default_state().film.compression_impact);
  EXPECT_EQ(state.film.compression_enabled, get_default_state().film.compression_enabled);
}

TEST_F(FilmCompressionTest, DisableAllToolsSwitchesItOff) {
  create({.tool_mask = 0x40000});
  set("filmCompressionGroupEnabled", numbers({1.0}));
  change("allDisableButton", kOfxChangeUserEdited);
  // Both the parameter and the next frame are checked, as the box has to be cleared and the state
  // has to follow it.
  EXPECT_EQ(instance->param("filmCompressionGroupEnabled")->value_at(0.0), numbers({0.0}));
  EXPECT_FALSE(frame().film_compression.enabled);
}

}  // namespace
}  // namespace vantrell::ofx::testing
