/*
 * Writes a State as JSON from one table of members, which also serves the key list and the writing
 * of a single member. Each row ties a key to a State field and to the version that introduced it.
 * A whole save walks the table in order and skips rows newer than the requested version.
 */
#include "state/state.h"

#include <algorithm>
#include <array>
#include <functional>

#include <cereal/archives/json.hpp>

namespace vantrell {

namespace {

using cereal::make_nvp;

// One written member: its key, the State version that introduced it, and its writer.
struct Member {
  // A view, not a copy: the keys must outlive the table, which string literals do.
  std::string_view key;
  std::uint32_t since;
  std::function<void(states::OutputArchive&, const State&)> write;
};

// The field is a template argument, so each row gets its own writer while the table keeps one
// common type.
template <auto Field>
Member member(std::string_view key, std::uint32_t since = 0) {
  return {key, since, [key](states::OutputArchive& ar, const State& s) {
            // cereal's pair keeps a pointer to the name's characters; the temporary string lives
            // until the full expression ends, so the write must happen within it.
            ar(make_nvp(std::string(key), s.*Field));
          }};
}

// Document order: the members of the first version, then those added later.
const std::vector<Member>& members() {
  // blur_options and color_checker have no row and so are never written. Row order is document
  // order.
  static const std::vector<Member> table{
      member<&State::enabled>("enabled"),
      member<&State::input>("input"),
      member<&State::film>("film"),
      member<&State::expand>("expand"),
      member<&State::print_options>("print_options"),
      member<&State::grain_options>("grain_options"),
      member<&State::bloom_options>("bloom_options"),
      member<&State::halation_options>("halation_options"),
      member<&State::vignette_options>("vignette_options"),
      member<&State::film_breath>("film_breath"),
      member<&State::gate_weave>("gate_weave"),
      member<&State::output>("output"),
      member<&State::export_options>("export_options"),
      member<&State::film_compression>("film_compression", 2),
      member<&State::film_damage>("film_damage", 6),
      member<&State::overscan>("overscan", 7),
  };
  return table;
}

}  // namespace

void State::save(states::OutputArchive& ar, std::uint32_t version) const {
  for (const Member& m : members()) {
    // Version 5 writes "film_compression" but neither "film_damage" (6) nor "overscan" (7).
    if (version >= m.since) m.write(ar, *this);
  }
}

const State& get_default_state() {
  // Initialisation of a local static is thread-safe, so concurrent first calls build one State.
  static const State state;
  return state;
}

namespace states {

std::vector<std::string_view> state_member_keys() {
  std::vector<std::string_view> keys;
  // Lists keys of later versions too, without looking at since.
  for (const Member& m : members()) keys.push_back(m.key);
  return keys;
}

bool save_state_member(OutputArchive& ar, const State& state, std::string_view key) {
  const auto& table = members();
  const auto found =
      std::find_if(table.begin(), table.end(), [key](const Member& m) { return m.key == key; });
  if (found == table.end()) return false;
  // The row's since is not consulted: a known key is written whatever version introduced it.
  found->write(ar, state);
  return true;
}

}  // namespace states

}  // namespace vantrell
