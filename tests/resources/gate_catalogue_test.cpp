/*
 * Holds the gate catalogue and the perforation records to values typed in here. Expected rows are
 * matched to gates by position, so the order of the catalogue is part of what is tested, and
 * within a gate the four shapes are matched the same way. Two smaller tests pin the corner order
 * of the first gate and the names and ids of the perforation records.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/gate_catalogue.h"

namespace vantrell {
namespace {

// Both perforation sets of a gate are expected to share `perforation`, `has_left` and `has_right`;
// `aux` has one value per shape, in shape order.
struct GateCase {
  const char* id;
  const char* caption;
  float width, height;
  const char* perforation;
  std::uint8_t has_left, has_right;
  float exposure_bias;
  std::vector<float> aux;
};

TEST(GateCatalogueTest, SevenGatesInOrder) {
  const std::vector<GateCase> expected{
      {"film_gates_super_8mm_133", "Super 8mm 1.33:1", 4096, 2254, "film_perforations_super_8mm_133", 1, 0, 0, {100, 25, 300, 0}},
      {"film_gates_standard_16mm_137", "Standard 16mm 1.37:1", 4096, 2254, "film_perforations_standard_16mm_137", 1, 1, 0, {50, 25, 175, 0}},
      {"film_gates_super_16mm_166", "Super 16mm 1.66:1", 4420, 2254, "film_perforations_standard_16mm_166", 1, 0, 0, {75, 25, 200, 0}},
      {"film_gates_ultra_16mm_185", "Ultra 16mm 1.85:1", 4096, 2254, "film_perforations_ultra_16mm_185", 0, 1, 0, {50, 25, 200, 0}},
      {"film_gates_academy_super_35mm_137", "Super 35mm 1.37:1", 4096, 2254, "film_perforations_academy_super_35mm_137", 1, 1, 1, {50, 25, 175, 0}},
      {"film_gates_widescreen_35mm_185", "Widescreen 35mm 1.85:1", 4096, 1654, "film_perforations_widescreen_35mm_185", 1, 1, 1, {50, 25, 175, 0}},
      {"film_gates_ultra_panavision_65mm_276", "Ultra Panavision 65mm 2.76:1", 8400, 2808, "film_perforations_ultra_panavision_65mm_276", 1, 1, 1, {0, 25, 75, 250}},
  };
  const auto& gates = gate_catalogue();
  ASSERT_EQ(gates.size(), expected.size());
  for (std::size_t g = 0; g < gates.size(); ++g) {
    SCOPED_TRACE(expected[g].id);
    const OverscanBundleDefinition& gate = gates[g];
    EXPECT_EQ(gate.id, expected[g].id);
    EXPECT_EQ(gate.caption, expected[g].caption);
    EXPECT_EQ(gate.kinds, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(gate.frame_size, (math::float2{expected[g].width, expected[g].height}));
    EXPECT_EQ(gate.exposure_bias, expected[g].exposure_bias);
    ASSERT_EQ(gate.shapes.size(), 4u);
    // Gate 2 spells its sharp shape with a capital S. Ids are compared exactly, so the lowercase
    // text would not match there.
    const std::vector<std::pair<std::string, std::string>> shapes{
        {"film_gate_neat_normal", "Neat Normal"},
        {g == 2 ? "film_gate_neat_Sharp" : "film_gate_neat_sharp", "Neat Sharp"},
        {"film_gate_neat_rounded", "Neat Rounded"},
        {"film_gate_empty", "OFF"}};
    for (std::size_t s = 0; s < 4; ++s) {
      EXPECT_EQ(gate.shapes[s].patch.id, shapes[s].first);
      EXPECT_EQ(gate.shapes[s].patch.name, shapes[s].second);
      EXPECT_EQ(gate.shapes[s].images->size(), s == 3 ? 1u : 10u);
      // With flags of 0 or 1, a sum of 2 means that both sides are set, whatever the gate's
      // perforations have.
      EXPECT_EQ(gate.shapes[s].has_left + gate.shapes[s].has_right, 2);
      EXPECT_EQ(gate.shapes[s].aux_value, expected[g].aux[s]);
      EXPECT_EQ(gate.shapes[s].patch.reference_size, 3840u);
    }
    for (const PatchImageSet& set : gate.perforations) {
      EXPECT_EQ(set.patch.id, expected[g].perforation);
      EXPECT_EQ(set.has_left, expected[g].has_left);
      EXPECT_EQ(set.has_right, expected[g].has_right);
      EXPECT_EQ(set.images->size(), 10u);
    }
  }
}

// Corners run top left, bottom left, bottom right, top right, in image coordinates with y growing
// downwards.
TEST(GateCatalogueTest, OpeningCornersOfTheSuper8Gate) {
  const auto& corners = gate_catalogue()[0].corners;
  EXPECT_EQ(corners[0], (math::float2{780, 50}));
  EXPECT_EQ(corners[1], (math::float2{780, 2204}));
  EXPECT_EQ(corners[2], (math::float2{3640, 2204}));
  EXPECT_EQ(corners[3], (math::float2{3640, 50}));
}

// Records 2 and 3 carry the same name, so a name cannot identify a record. The eighth record, the
// polaroid base, is not the first perforation set of any gate.
TEST(GateCatalogueTest, PerforationRecordsAreToldApartByIdOnly) {
  const auto& records = perforation_records();
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(records[2].name, records[3].name);
  EXPECT_EQ(records[2].name, "Film Perforation Ultra 16mm");
  EXPECT_NE(records[2].id, records[3].id);
  EXPECT_EQ(records.back().id, "film_perforations_polaroid_base");
  for (const OverscanBundleDefinition& gate : gate_catalogue())
    EXPECT_NE(gate.perforations[0].patch.id, "film_perforations_polaroid_base");
}

}  // namespace
}  // namespace vantrell
