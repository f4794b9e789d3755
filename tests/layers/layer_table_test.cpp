/*
 * Tests the layer checker on a small README table and a small graph held as strings. The table and
 * graph tests look at each parser alone; the last test feeds both results to layer_violations()
 * and compares the exact texts. The graph is clean under the table, and graph() can append lines
 * to it, so each wrong case differs from the passing one only by what it adds.
 */
#include "tests/layers/layer_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace vantrell::layers {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The row after the end marker has three cells too, so it would be read as a layer if the marker
// were ignored.
const std::string kTable = R"(
Text before the table.

<!-- layer table -->
| Layer | Libraries | May link |
|---|---|---|
| common | `vantrell_common` | — |
| gpu | `vantrell_gpu`, `vantrell_gpu_*` | common |
| state records | `vantrell_state_records` | common |
| desktop | `vantrell_app`, `vantrell_ui` | state records, common |
<!-- end of layer table -->
| not | a | row |
)";

// A graph as `cmake --graphviz` writes it: a legend, libraries, an executable, outside
// libraries, links of every style.
std::string graph(const std::string& extra_links = "") {
  // Extra lines land before the closing brace and may refer to the ids defined here: node0 is
  // common, node2 gpu and node5 the app. node1 is left out for its name and node6 for its egg
  // shape.
  return R"(digraph "vantrell" {
subgraph clusterLegend {
  legendNode0 [ label = "Executable", shape = egg ];
  legendNode0 -> legendNode1 [ style = solid ];
}
    "node0" [ label = "vantrell_common", shape = octagon ];
    "node1" [ label = "Threads::Threads", shape = pentagon ];
    "node0" -> "node1"  // vantrell_common -> Threads::Threads
    "node2" [ label = "vantrell_gpu", shape = octagon ];
    "node2" -> "node0" [ style = dashed ] // vantrell_gpu -> vantrell_common
    "node3" [ label = "vantrell_gpu_recording", shape = octagon ];
    "node3" -> "node2"  // vantrell_gpu_recording -> vantrell_gpu
    "node4" [ label = "vantrell_state_records", shape = octagon ];
    "node4" -> "node0" [ style = dotted ] // vantrell_state_records -> vantrell_common
    "node5" [ label = "vantrell_app", shape = octagon ];
    "node5" -> "node4"  // vantrell_app -> vantrell_state_records
    "node6" [ label = "vantrell_tool", shape = egg ];
    "node6" -> "node2"  // vantrell_tool -> vantrell_gpu
)" + extra_links + "}\n";
}

TEST(LayerTable, ReadsTheRowsBetweenTheMarkers) {
  const auto table = parse_layer_table(kTable);
  // Four layers: the heading, the dashes and the row after the end marker do not count.
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[1].name, "gpu");
  // The backticks are gone, but the star stays, as matching happens only when a library is placed.
  EXPECT_THAT(table[1].libraries, ElementsAre("vantrell_gpu", "vantrell_gpu_*"));
  EXPECT_THAT(table[0].may_link, IsEmpty());
  EXPECT_THAT(table[3].may_link, ElementsAre("state records", "common"));
}

TEST(LayerTable, MalformedTablesAreRefused) {
  // Each text breaks one rule. The third has markers and three cells, so it gets as far as the
  // check of layer names, where "commn" is found in no row.
  for (const std::string& text : std::vector<std::string>{
           std::string("| common | `vantrell_common` | — |"),                                    // no markers
           "<!-- layer table -->\n| common | `vantrell_common` |\n<!-- end of layer table -->",  // two cells
           "<!-- layer table -->\n| gpu | `vantrell_gpu` | commn |\n<!-- end of layer table -->",  // unknown layer
       }) {
    SCOPED_TRACE(text);
    EXPECT_THROW(parse_layer_table(text), std::runtime_error);
  }
}

TEST(LayerGraph, KeepsTheProjectLibrariesAndTheirLinks) {
  const auto g = parse_graphviz(graph());
  // The order is that of the file, and so is the order of the links below.
  EXPECT_THAT(g.libraries, ElementsAre("vantrell_common", "vantrell_gpu", "vantrell_gpu_recording",
                                       "vantrell_state_records", "vantrell_app"));
  // Two of the six links are missing: node0 to node1 ends at an outside library, and node6 to
  // node2 starts at an executable. Dashed and dotted links count like plain ones.
  EXPECT_THAT(g.edges, ElementsAre(Edge{"vantrell_gpu", "vantrell_common"},
                                   Edge{"vantrell_gpu_recording", "vantrell_gpu"},
                                   Edge{"vantrell_state_records", "vantrell_common"},
                                   Edge{"vantrell_app", "vantrell_state_records"}));
}

TEST(LayerCheck, PassesAllowedLinksAndNamesEachWrongOne) {
  const auto table = parse_layer_table(kTable);
  // This also covers a link inside a layer: vantrell_gpu_recording links vantrell_gpu though the
  // gpu row names only common.
  EXPECT_THAT(layer_violations(table, parse_graphviz(graph())), IsEmpty());

  // The desktop program reaching the GPU layer: one deliberately wrong link.
  const std::string wrong = R"(    "node5" -> "node2" [ style = dotted ] // vantrell_app -> vantrell_gpu
)";
  // Exactly one text is expected, so the links that passed before must still pass beside the wrong
  // one.
  EXPECT_THAT(layer_violations(table, parse_graphviz(graph(wrong))),
              ElementsAre("vantrell_app -> vantrell_gpu: desktop may not link gpu"));

  // No pattern in the table matches this name. Its link to common is passed over, so the library
  // is reported once and not a second time for the link.
  const std::string unplaced = R"(    "node7" [ label = "vantrell_fetcher", shape = octagon ];
    "node7" -> "node0"  // vantrell_fetcher -> vantrell_common
)";
  EXPECT_THAT(layer_violations(table, parse_graphviz(graph(unplaced))),
              ElementsAre("vantrell_fetcher: no layer in the table"));
}

}  // namespace
}  // namespace vantrell::layers
