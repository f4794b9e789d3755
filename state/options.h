#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Option lists of the tools' choice parameters, each paired with the values the state stores
// for the chosen index.
namespace vantrell::states {

inline constexpr std::array<std::int32_t, 2> expand_mode_values{0, 1};
inline constexpr std::array<std::string_view, 2> expand_mode_names{"Normal", "Luma"};

inline constexpr std::array<std::int32_t, 3> perforation_mode_values{0, 1, 2};
inline constexpr std::array<std::string_view, 3> perforation_mode_names{"Negative", "Positive",
                                                                        "OFF"};

inline constexpr std::array<std::int32_t, 2> film_orientation_values{0, 1};
inline constexpr std::array<std::string_view, 2> film_orientation_names{"Vertical", "Horizontal"};

inline constexpr std::array<std::int32_t, 2> lut_size_values{0, 1};
inline constexpr std::array<std::string_view, 2> lut_size_names{"Small (17x17x17)",
                                                                "Normal (33x33x33)"};

// Labels of the colour charts, in the order of their tables; the index is the chart index.
inline constexpr std::array<std::int32_t, 3> color_checker_values{0, 1, 2};
inline constexpr std::array<std::string_view, 3> color_checker_names{
    "SG140, R0 (Korvath Lab)", "SG96, R0 (Korvath Lab)", "CC24 Passport"};

}  // namespace vantrell::states
