#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "common/defaults.h"
#include "framework/shaders/shared/stream_transform.h"
#include "gpu/kernel.h"
#include "state/stream_space.h"

namespace vantrell {

// Converts an image between a colour space and the working encoding (kName): the space's transfer function, its colour table for the
// direction, or both, mixed with the input clamped to [0, 1] by `impact`. Direction
// VNTR_Forward takes the working encoding to the space, VNTR_Inverse the space to it.
class StreamTransform : public Kernel {
 public:
  // Arguments 3 to 11, after the colour table at 2.
  struct Args {
    VNTR_GammaParameters gamma;
    VNTR_LogParameters log;
    std::array<float, 16> forward_matrix;
    std::array<float, 16> inverse_matrix;
    std::int32_t direction;
    bool table_enabled;
    bool transfer_enabled;
    bool aces_cct;
    float impact;
  };

  static constexpr const char* kName = "kernel_stream_transform_ext";
  // Spaces whose tables get the ACEScct shadow handling.
  static constexpr const char* kAcesCctId = "aces_cct_ap1";

  StreamTransform(QueueHandle queue, Texture source, Texture destination,
                  const StreamSpace& space, std::int32_t direction, float impact,
                  bool wait_completed = kDefaultWaitCompleted,
                  std::string library_path = kDefaultLibraryPath);
  ~StreamTransform() override;

  // The arguments after the table for a space, direction and impact.
  static Args args(const StreamSpace& space, std::int32_t direction, float impact);
  // Arguments 2 to 11. Throws when the colour table cannot be made, so the kernel is never
  // launched without one.
  void setup(CommandEncoder& encoder) override;
  int pixels_per_work_item() const override { return 4; }

  const StreamSpace& get_space() const { return space_; }
  VNTR_TransformDirection get_direction() const { return direction_; }
  float get_impact() const { return impact_; }

 private:
  StreamSpace space_;
  VNTR_TransformDirection direction_;
  float impact_;
};

namespace impl {

// The process-wide colour-table textures of the stream transform, one per command queue,
// space and direction (3D float RGBA textures, red along the width). Entries stay until the
// process ends. Safe to use from any thread; the first load of a key happens under the lock,
// so concurrent callers get the same texture.
class stream_lut_cache {
 public:
  static stream_lut_cache& instance();

  // The table of the space for the direction: the inverse reference for VNTR_Inverse, the
  // forward one for VNTR_Forward (each when enabled), else a 1x1x1 identity table. Empty
  // when the reference cannot be loaded (no entries, or not four channels); nothing is
  // stored then. Texture allocation failures propagate.
  Texture get(QueueHandle queue, const StreamSpace& space, std::int32_t direction);

  // How many tables the cache holds.
  std::size_t size() const;

 private:
  // Every component that selects the table; compared whole, so distinct keys never share.
  struct Key {
    std::uintptr_t queue;
    std::string id;
    std::int32_t direction;
    std::int32_t type;
    bool expandable;
    bool log_enabled;
    bool gamma_enabled;
    std::int64_t log_base_x100;
    std::int64_t gamma_base_x100;
    std::uintptr_t entries;
    std::uint32_t size;
    std::uint32_t channels;
    auto operator<=>(const Key&) const = default;
  };

  stream_lut_cache() = default;

  mutable std::mutex mutex_;
  std::map<Key, Texture> tables_;
};

}  // namespace impl
}  // namespace vantrell
