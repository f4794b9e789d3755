/*
 * Reads the README's layer table and a CMake link graph from text and lists where the two
 * disagree. Both parsers cut their input with split(); layer_violations() then places each library
 * with layer_of() and looks for the target's layer in the source layer's may_link. A malformed
 * table throws, whereas graph lines that match no pattern are passed over. Nothing is kept between
 * calls but the compiled patterns.
 */
#include "tests/layers/layer_table.h"

#include <algorithm>
#include <map>
#include <regex>
#include <stdexcept>

namespace vantrell::layers {
namespace {

constexpr std::string_view kBegin = "<!-- layer table -->";
constexpr std::string_view kEnd = "<!-- end of layer table -->";

// Strips only the ends. The default set includes the backtick, so a cell of " `vantrell_gpu` "
// yields the bare name; text made only of junk yields an empty string.
std::string trim(std::string_view text, std::string_view junk = " \t`") {
  const auto first = text.find_first_not_of(junk);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(junk) - first + 1));
}

// Empty parts are kept, so n separators always give n + 1 parts, which the cell count in
// parse_layer_table() relies on.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const auto end = text.find(separator, start);
    parts.push_back(trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// With "vantrell_gpu_*" the first 13 characters are compared, so vantrell_gpu_recording matches
// but the shorter vantrell_gpu does not and needs its own entry.
bool matches(const std::string& pattern, const std::string& library) {
  if (!pattern.empty() && pattern.back() == '*') {
    return library.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  }
  return pattern == library;
}

// The first matching row wins, so row order decides between overlapping patterns. The result
// points into the table and identifies the layer by address.
const Layer* layer_of(const std::vector<Layer>& table, const std::string& library) {
  for (const Layer& layer : table) {
    for (const std::string& pattern : layer.libraries) {
      if (matches(pattern, library)) return &layer;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<Layer> parse_layer_table(std::string_view markdown) {
  const auto begin = markdown.find(kBegin);
  const auto end = markdown.find(kEnd);
  if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) {
    throw std::runtime_error("no layer table between the markers");
  }
  std::vector<Layer> table;
  for (const std::string& line : split(markdown.substr(begin + kBegin.size(), end - begin - kBegin.size()), '\n')) {
    if (line.empty()) continue;
    // The outer pipes go first, or they would add empty cells at both ends. An empty last cell is
    // lost with them, which is why a layer without links needs a dash there.
    auto cells = split(trim(line, " \t|"), '|');
    if (cells.size() != 3) throw std::runtime_error("a layer row needs three cells: " + line);
    if (cells[0] == "Layer" || cells[0].find_first_not_of("-") == std::string::npos) continue;
    Layer layer{cells[0], split(cells[1], ','), {}};
    if (cells[2] != "—") layer.may_link = split(cells[2], ',');
    table.push_back(std::move(layer));
  }
  // Checked once all rows are in, so a row may name a layer that stands further down.
  for (const Layer& layer : table) {
    for (const std::string& name : layer.may_link) {
      const bool known = std::any_of(table.begin(), table.end(), [&](const Layer& l) { return l.name == name; });
      if (!known) throw std::runtime_error("layer " + layer.name + " names an unknown layer: " + name);
    }
  }
  return table;
}

LibraryGraph parse_graphviz(std::string_view dot) {
  // The id must be in quotes, so the legend's unquoted nodes do not match. The groups are id,
  // label and shape.
  static const std::regex node(R"re("(\w+)" \[ label = "([^"]+)", shape = (\w+) \])re");
  static const std::regex edge(R"re("(\w+)" -> "(\w+)")re");
  const auto lines = split(dot, '\n');
  std::map<std::string, std::string> libraries;  // node id -> name
  LibraryGraph graph;
  // Nodes are collected in a pass of their own, so a link may come before the node it names.
  for (const std::string& line : lines) {
    std::smatch m;
    // The emplace comes last in the chain: only accepted libraries enter the map, and a repeated
    // node id is not listed twice.
    if (std::regex_search(line, m, node) && m[3] != "egg" && m[2].str().rfind("vantrell_", 0) == 0 &&
        libraries.emplace(m[1], m[2]).second) {
      graph.libraries.push_back(m[2]);
    }
  }
  for (const std::string& line : lines) {
    std::smatch m;
    if (!std::regex_search(line, m, edge)) continue;
    const auto from = libraries.find(m[1]), to = libraries.find(m[2]);
    // An end missing from the map is an executable or an outside library, and the link is dropped.
    if (from != libraries.end() && to != libraries.end()) graph.edges.push_back({from->second, to->second});
  }
  return graph;
}

std::vector<std::string> layer_violations(const std::vector<Layer>& table, const LibraryGraph& graph) {
  std::vector<std::string> violations;
  for (const std::string& library : graph.libraries) {
    if (!layer_of(table, library)) violations.push_back(library + ": no layer in the table");
  }
  for (const Edge& e : graph.edges) {
    const Layer* from = layer_of(table, e.from);
    const Layer* to = layer_of(table, e.to);
    // A library without a layer was reported by the loop above, so its links add no second text.
    // Links within one layer need no entry.
    if (!from || !to || from == to) continue;
    // Permission is not inherited through other layers: each directly linked layer must be named
    // in the row.
    if (std::find(from->may_link.begin(), from->may_link.end(), to->name) == from->may_link.end()) {
      violations.push_back(e.from + " -> " + e.to + ": " + from->name + " may not link " + to->name);
    }
  }
  return violations;
}

}  // namespace vantrell::layers
