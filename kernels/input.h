#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "framework/shaders/shared/input.h"
#include "gpu/kernel.h"
#include "profiles/camera_profile.h"
#include "state/state.h"

namespace vantrell {

// The input exposure and the film developer (framework/shaders/shared/input.h), from the
// state's input record; four pixels per work item.
class SourceBoost : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_source_boost";

  // The settings; argument 2 is their per-frame record, frame(args(state)).
  struct Args {
    float exposure;
    float gain;
    float base_line_in;
    float gain_color;
    float color_boost;
    bool developer_enabled;
  };
  static Args args(const State& state);
  static VNTR_SourceBoostFrame frame(const Args& a);

  SourceBoost(QueueHandle queue, const State& state, Texture source, Texture destination,
              bool wait_completed = kDefaultWaitCompleted,
              std::string library_path = kDefaultLibraryPath);
  ~SourceBoost() override;

  void update(const State& state) { state_ = state; }
  void setup(CommandEncoder& encoder) override;
  bool requires_textures() const override { return true; }
  int pixels_per_work_item() const override { return 4; }

 private:
  State state_;
};

// The input white balance: temperature and tint as an LMS white-point change; four pixels per
// work item.
class WBKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_white_balance";

  // Arguments 2 and 3.
  struct Args {
    float temperature;
    float tint;
  };
  static Args args(const State& state);

  WBKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
           bool wait_completed = kDefaultWaitCompleted,
           std::string library_path = kDefaultLibraryPath);
  ~WBKernel() override;

  void update(const State& state) { state_ = state; }
  void setup(CommandEncoder& encoder) override;
  bool requires_textures() const override { return true; }
  int pixels_per_work_item() const override { return 4; }

 private:
  State state_;
};

// The chosen camera profile's 3D table, from the process-wide camera profile cache. Without
// a loaded table it copies the source with a PassKernel.
class CameraProfileKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_camera_profile";
  // The look-up-table kind asked of the cache: three-dimensional.
  static constexpr std::int32_t kProfileKind = 2;

  CameraProfileKernel(QueueHandle queue, const State& state, Texture source,
                      Texture destination, bool wait_completed = kDefaultWaitCompleted,
                      std::string library_path = kDefaultLibraryPath);
  ~CameraProfileKernel() override;

  // Copies the state and asks the cache for its camera profile again.
  void update(const State& state);
  using Kernel::process;
  void process() override;
  // Argument 2: the table, when one is loaded.
  void setup(CommandEncoder& encoder) override;
  bool requires_textures() const override { return true; }
  std::vector<Texture> get_extra_inputs() const override;
  int pixels_per_work_item() const override { return 4; }

  const std::shared_ptr<CameraProfile>& get_profile() const { return profile_; }

 private:
  // The loaded table's texture, empty without one.
  Texture table() const;

  State state_;
  std::shared_ptr<CameraProfile> profile_;
};

}  // namespace vantrell
