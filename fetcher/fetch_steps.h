#pragma once

#include <cstdint>

namespace vantrell::platform::fetcher {

class state;

// The bar's value for bytes received of the update's total, truncated; 0 when the total is
// 0.
std::uint64_t fetch_percent(std::uint64_t total_bytes, std::uint64_t received_bytes);

// The fetch steps of kinds 5, 6 and 7: start the kind's update, report its events, then
// post the kind's verification with the stored count.
void fetch_films(const state& s);
void fetch_prints(const state& s);
void fetch_cameras(const state& s);

}  // namespace vantrell::platform::fetcher
