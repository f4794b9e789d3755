#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace vantrell::impl {

// The keys of a repository filtered by film type numbers: with an empty filter all of
// `ids`; otherwise, in `ids` order, each key once for every filter number its entry's
// kinds contain. Keys without an entry are skipped.
template <class Map, class KindsOf>
std::vector<std::uint64_t> list_by_kinds(const std::vector<std::uint64_t>& ids, const Map& entries,
                                         const std::vector<std::int32_t>& filter, KindsOf kinds_of) {
  if (filter.empty()) return ids;
  std::vector<std::uint64_t> keys;
  for (const std::uint64_t id : ids) {
    const auto found = entries.find(id);
    if (found == entries.end() || !found->second) continue;
    const std::vector<std::int32_t> kinds = kinds_of(*found->second);
    for (const std::int32_t kind : filter) {
      if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) keys.push_back(id);
    }
  }
  return keys;
}

// The entry under `key`, or empty; never inserts.
template <class Map>
typename Map::mapped_type find_entry(const Map& entries, std::uint64_t key) {
  const auto found = entries.find(key);
  return found == entries.end() ? typename Map::mapped_type{} : found->second;
}

}  // namespace vantrell::impl
