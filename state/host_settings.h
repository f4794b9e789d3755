#pragma once

#include <cstdint>

// Process-wide settings that the factory's load action stores once. Each is one atomic value,
// stored and loaded sequentially consistent.
namespace vantrell {

// True until load.
bool is_camera_input_enabled();
void set_camera_input_enabled(bool enabled);

// 0 until load.
std::int32_t get_overlay_type();
void set_overlay_type(std::int32_t type);

// 0 until load; 999 mirrors the false-colour legend left-right, 1000 top-bottom.
std::int32_t get_overlay_kind();
void set_overlay_kind(std::int32_t kind);

// False.
bool is_extra_input_spaces_enabled();
void set_extra_input_spaces_enabled(bool enabled);

// 0.
std::int32_t get_host_color_mode();
void set_host_color_mode(std::int32_t mode);

}  // namespace vantrell
