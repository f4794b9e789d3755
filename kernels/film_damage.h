#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "common/random.h"
#include "framework/shaders/shared/film_damage.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/memory_holder.h"
#include "resources/patch_bundle.h"
#include "state/state.h"

namespace vantrell {

// What every damage type's PatchKernel of a frame shares.
struct DamageFlags {
  bool amount_jitter = false;
  bool freeze = false;
  Texture mask;  // the overscan mask, or a 1x1 placeholder
};

namespace impl {

struct PatchKernelImpl {
  states::PatchState state;
  std::shared_ptr<PatchBundle> bundle;  // the repository's, alive for the process
  DamageFlags flags;
  std::uint64_t count = 0;  // N
  int negative_count = 0;
  std::vector<Texture> prepared;
  std::vector<Buffer> buffers;
  Texture placeholder;
};

// One launch of up to six patches ("kernel_vantrell_patch0<count>_overlay").
class PatchNxKernel : public Kernel {
 public:
  static constexpr const char* kNames[6] = {
      "kernel_vantrell_patch01_overlay", "kernel_vantrell_patch02_overlay",
      "kernel_vantrell_patch03_overlay", "kernel_vantrell_patch04_overlay",
      "kernel_vantrell_patch05_overlay", "kernel_vantrell_patch06_overlay"};

  // Prepares the shared list of patch textures up to N.
  PatchNxKernel(QueueHandle queue, int first, int count, std::shared_ptr<PatchKernelImpl> impl,
                Texture source, Texture destination, bool wait_completed,
                std::string library_path);

  std::vector<Texture> get_extra_inputs() const override;
  // The source is read only at the texel written; patches and mask are never written.
  bool reads_neighbours() const override { return false; }
  int pixels_per_work_item() const override { return VNTR_FILM_DAMAGE_SPAN; }
  void setup(CommandEncoder& encoder) override;

 private:
  void prepare();
  std::shared_ptr<PatchKernelImpl> impl_;
  int first_;
  int count_;
};

}  // namespace impl

// The pure steps of a patch.
struct PatchMaths {
  // N = floor(amount x factor), the factor 1 when frozen.
  static std::uint64_t count(const states::PatchState& state, bool freeze);
  // Patches to take from each size group (group g weighs max(0, 1 - (1 - b) g)) for N
  // patches, h being N or a jitter draw per group.
  static std::uint64_t group_take(float weight, std::uint64_t h, std::uint64_t n, int sum);
  static float group_weight(float size_balance, std::size_t group);
  // One patch's record from the engine's draws; counts the negative count down.
  static patch_params_t params(const states::PatchState& state, int& negative_count,
                               random::Engine64& engine);
  // Position, viewport scale and scale for a frame of w x h with the viewport (or the
  // whole frame) and reference width r.
  static void correct(patch_params_t& p, const Viewport* viewport, float w, float h, float r);
  // R: the first reference width asked for in the process, fixed from then on.
  static float reference_width(const states::PatchState& state);
};

// One damage type: N patches in launches of six and a remainder.
class PatchKernel : public PassKernel {
 public:
  PatchKernel(QueueHandle queue, const states::PatchState& state,
              std::shared_ptr<PatchBundle> bundle, DamageFlags flags, Texture source,
              Texture destination, bool wait_completed = kDefaultWaitCompleted,
              std::string library_path = kDefaultLibraryPath);

  void process() override;
  using PassKernel::process;

 private:
  // Runs one pass; false when it failed (logged).
  bool run_pass(int first, int count, const Texture& source);
  std::shared_ptr<impl::PatchKernelImpl> impl_;
};

// The chain's film damage item: one PatchKernel per enabled damage type.
class FilmDamageKernel : public PassKernel {
 public:
  FilmDamageKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                   bool wait_completed = kDefaultWaitCompleted,
                   std::string library_path = kDefaultLibraryPath);

  void update(const State& state) { state_ = state; }
  void set_overscan_mask(Texture mask) { mask_ = std::move(mask); }
  const Texture& get_overscan_mask() const { return mask_; }
  void process() override;
  using PassKernel::process;

 private:
  State state_;
  Texture mask_;
};

}  // namespace vantrell
