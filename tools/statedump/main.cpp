// Prints the default effect State, or one of its records, as document text.
//   vantrell-statedump            the whole State under "state"
//   vantrell-statedump <key>      one record under its document key, e.g. grain_options

#include <cstdio>
#include <iostream>
#include <string_view>

#include "state/json_text.h"
#include "state/state.h"

int main(int argc, char** argv) {
  using namespace vantrell;
  if (argc > 2) {
    std::cerr << "usage: vantrell-statedump [record key]\n";
    return 2;
  }
  const State& state = get_default_state();
  if (argc == 1) {
    std::cout << states::json_text("state", state) << '\n';
    return 0;
  }
  const std::string_view key = argv[1];
  bool found = false;
  const std::string text = states::json_text(
      [&](states::OutputArchive& ar) { found = states::save_state_member(ar, state, key); });
  if (!found) {
    std::cerr << "vantrell-statedump: no record \"" << key << "\"; records:";
    for (std::string_view k : states::state_member_keys()) std::cerr << ' ' << k;
    std::cerr << '\n';
    return 2;
  }
  std::cout << text << '\n';
  return 0;
}
