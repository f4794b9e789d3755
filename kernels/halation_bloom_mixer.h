#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "gpu/kernel.h"
#include "state/state.h"

namespace vantrell {

// Halation and bloom from the same source, joined in one pass ("kernel_halation_bloom_mixer",
// shared/halation_bloom_mixer.h), from its State copy (bloom in mask view, halation with its
// mask view off) by the enabled flags and the mask views the user chose. Bloom alone, and
// halation alone without its mask view, run straight into the destination (their own results
// are the join). Both effects run every pass but their full-size ones, which kLayersName runs
// together with the join. Otherwise (halation's mask view alone, or neither effect) each run
// makes both full-size images, runs the enabled effect into its image and joins them; with both
// effects disabled the source passes through.
class HalationBloomMixer : public Kernel {
 public:
  static constexpr const char* kName = "kernel_halation_bloom_mixer";
  // Both effects enabled: their full-size passes and the join in one.
  static constexpr const char* kLayersName = "kernel_halation_bloom_layers";

  // Arguments 4 to 7.
  struct Args {
    bool bloom_enabled = false;
    bool halation_enabled = false;
    bool bloom_mask_mode = false;
    bool halation_mask_mode = false;
  };

  HalationBloomMixer(QueueHandle queue, const State& state, Texture source = {},
                     Texture destination = {}, bool wait_completed = kDefaultWaitCompleted,
                     std::string library_path = kDefaultLibraryPath);

  // Keeps the mask views of `state` and stores a copy with the bloom mask view on and the
  // halation mask view off, from which the sub-kernels are made.
  void update(const State& state);
  void set_overscan_mask(Texture mask) { overscan_mask_ = std::move(mask); }
  const Texture& get_overscan_mask() const { return overscan_mask_; }

  // The State the sub-kernels see.
  const State& get_state() const { return state_; }
  Args args() const;

  using Kernel::process;
  void process() override;
  // Arguments 2 to 7.
  void setup(CommandEncoder& encoder) override;
  std::vector<Texture> get_extra_inputs() const override {
    return {bloom_texture_, halation_texture_};
  }

 private:
  // Both effects on a source: every pass of each but its full-size one, then kLayersName from
  // the source into the destination.
  void run_both(const Texture& source);

  State state_;
  bool bloom_mask_mode_ = false;
  bool halation_mask_mode_ = false;
  Texture bloom_texture_;
  Texture halation_texture_;
  Texture overscan_mask_;
};

}  // namespace vantrell
