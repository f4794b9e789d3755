// layer_check README GRAPH: exit status 1, listing each offence, when the target graph
// (a `cmake --graphviz` file) has a link the README's layer table does not allow.
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tests/layers/layer_table.h"

namespace {

std::string read_text(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(std::string("cannot read ") + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: layer_check README GRAPH\n";
    return 2;
  }
  try {
    using namespace vantrell::layers;
    const auto graph = parse_graphviz(read_text(argv[2]));
    const auto violations = layer_violations(parse_layer_table(read_text(argv[1])), graph);
    for (const auto& v : violations) std::cerr << v << "\n";
    std::cout << graph.libraries.size() << " libraries, " << graph.edges.size() << " links, "
              << violations.size() << " against the layer table\n";
    return violations.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "layer_check: " << e.what() << "\n";
    return 2;
  }
}
