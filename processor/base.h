#pragma once

#include <memory>
#include <string>

#include "gpu/viewport.h"
#include "kernels/bloom.h"
#include "kernels/ca_reduction.h"
#include "kernels/color_head.h"
#include "kernels/film_compression.h"
#include "kernels/film_damage.h"
#include "kernels/film_expand.h"
#include "kernels/film_print.h"
#include "kernels/film_profile.h"
#include "kernels/grain.h"
#include "kernels/halation.h"
#include "kernels/halation_bloom_mixer.h"
#include "kernels/input.h"
#include "kernels/overscan.h"
#include "kernels/stream_transform.h"
#include "kernels/vignette.h"
#include "processor/filter.h"
#include "state/state.h"

namespace vantrell::processor {

// The process-wide "Cineon Film Log" space: identity transform, the built-in Cineon tables.
const StreamSpace& cineon_print_log_space();

// The film-look chain of one frame, run in place by the Film filter.
class Base : public Filter {
 public:
  Base(QueueHandle command_queue, const State& state, Texture source, Texture destination,
       bool wait_until_completed, std::string library_path);

  // Pushes the frame's state into the built steps and switches them on or off.
  void update(const State& state);
  void set_viewport(ViewportPtr viewport) { viewport_ = std::move(viewport); }
  const ViewportPtr& get_viewport() const { return viewport_; }

 private:
  // A kernel of the state with no textures and the chain's wait flag and library path.
  template <class K>
  std::shared_ptr<K> make(const State& state) const {
    return std::make_shared<K>(get_command_queue(), state, nullptr, nullptr,
                               get_wait_until_completed(), get_library_path());
  }
  std::shared_ptr<StreamTransform> make_transform(const StreamSpace& space,
                                                  std::int32_t direction) const;
  // Pushes the state into a built kernel (and the viewport when asked) and sets its flag.
  // Adds the hook that hands the overscan kernel's mask to the kernel in `member`.
  template <class K>
  void add_mask_hook(std::shared_ptr<K> Base::*member);
  template <class K>
  void push(const std::shared_ptr<K>& kernel, const State& state, bool enabled,
            bool viewport = false);

  std::shared_ptr<StreamTransform> input_transform_;
  std::shared_ptr<StreamTransform> output_transform_;
  std::shared_ptr<StreamTransform> cineon_transform_;
  std::shared_ptr<SourceBoost> source_boost_;
  std::shared_ptr<FilmCompression> film_compression_;
  std::shared_ptr<CameraProfileKernel> camera_profile_;
  std::shared_ptr<CAReductionKernel> ca_reduction_;
  std::shared_ptr<WBKernel> white_balance_;
  std::shared_ptr<FilmGrainKernel> film_grain_;
  std::shared_ptr<ScanGrainKernel> scan_grain_;
  std::shared_ptr<HalationKernel> halation_;
  std::shared_ptr<FilmBloomKernel> bloom_;
  std::shared_ptr<HalationBloomMixer> mixer_;
  std::shared_ptr<FilmNormalizeKernel> film_normalize_;
  std::shared_ptr<FilmProfileKernel> film_profile_;
  std::shared_ptr<FilmPrintProfileKernel> print_profile_;
  std::shared_ptr<FilmExpandKernel> film_expand_;
  std::shared_ptr<FilmPrintKernel> film_print_;
  std::shared_ptr<FilmSaturationKernel> film_saturation_;
  std::shared_ptr<ColorHeadKernel> color_head_;
  std::shared_ptr<VignetteKernel> vignette_;
  std::shared_ptr<FilmDamageKernel> film_damage_;
  std::shared_ptr<OverscanKernel> overscan_;
  ViewportPtr viewport_;
};

}  // namespace vantrell::processor
