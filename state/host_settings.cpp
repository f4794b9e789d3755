/*
 * Keeps process-wide settings in file-local atomics that are reached only through the functions
 * below. Each access is a single atomic operation, so callers need no lock, but nothing ties two
 * settings together: a reader may see a new overlay type with the old kind. Values are stored as
 * given, without a range check.
 */
#include "state/host_settings.h"

#include <atomic>

namespace vantrell {

namespace {

// Constant-initialised, so the defaults are in place before any dynamic initialiser runs.
std::atomic<bool> camera_input_enabled{true};
std::atomic<std::int32_t> overlay_type{0};
std::atomic<std::int32_t> overlay_kind{0};
std::atomic<bool> extra_input_spaces_enabled{false};
std::atomic<std::int32_t> host_color_mode{0};

// Sequentially consistent, as the input-space list reads them.
constexpr auto kOrder = std::memory_order_seq_cst;

}  // namespace

bool is_camera_input_enabled() { return camera_input_enabled.load(kOrder); }
void set_camera_input_enabled(bool enabled) { camera_input_enabled.store(enabled, kOrder); }

std::int32_t get_overlay_type() { return overlay_type.load(kOrder); }
void set_overlay_type(std::int32_t type) { overlay_type.store(type, kOrder); }

std::int32_t get_overlay_kind() { return overlay_kind.load(kOrder); }
void set_overlay_kind(std::int32_t kind) { overlay_kind.store(kind, kOrder); }

bool is_extra_input_spaces_enabled() { return extra_input_spaces_enabled.load(kOrder); }
void set_extra_input_spaces_enabled(bool enabled) {
  extra_input_spaces_enabled.store(enabled, kOrder);
}

std::int32_t get_host_color_mode() { return host_color_mode.load(kOrder); }
void set_host_color_mode(std::int32_t mode) { host_color_mode.store(mode, kOrder); }

}  // namespace vantrell
