#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrell::layers {

// One row of the README's layer table: its libraries (names, or prefixes ending in '*') and
// the layers it may link besides its own.
struct Layer {
  std::string name;
  std::vector<std::string> libraries;
  std::vector<std::string> may_link;
};

// The rows between "<!-- layer table -->" and "<!-- end of layer table -->" (a Markdown table:
// layer, libraries in backticks, layers it may link or "—"). Throws std::runtime_error when
// the markers are missing, a row has not three cells or names a layer the table lacks.
std::vector<Layer> parse_layer_table(std::string_view markdown);

struct Edge {
  std::string from;
  std::string to;

  friend bool operator==(const Edge&, const Edge&) = default;
};

// What a `cmake --graphviz` file holds about the project's libraries: the libraries named
// vantrell_* (executables are left out) and the links between two of them.
struct LibraryGraph {
  std::vector<std::string> libraries;
  std::vector<Edge> edges;
};
LibraryGraph parse_graphviz(std::string_view dot);

// One text per library the table does not place and per edge it does not allow, e.g.
// "vantrell_state_records -> vantrell_gpu: state records may not link gpu".
std::vector<std::string> layer_violations(const std::vector<Layer>& table, const LibraryGraph& graph);

}  // namespace vantrell::layers
