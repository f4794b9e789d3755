/*
 * Overlays randomly placed damage patches on the picture, one damage type after another.
 * FilmDamageKernel scales each enabled type by the overall settings and hands it to a PatchKernel,
 * which splits its patches into launches of at most six. The launches share one PatchKernelImpl:
 * the first ones fill its list of patch textures, and each setup draws fresh placement records and
 * counts down the negative patches. After a successful launch the destination becomes the next
 * source, so patches pile up on the same picture. Where nothing can be overlaid, the code falls
 * back to PassKernel's own process.
 */
#include "kernels/film_damage.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "common/log.h"
#include "common/ranges.h"
#include "gpu/arg_list.h"
#include "gpu/mask_placeholder.h"
#include "resources/patch_cache.h"
#include "resources/patch_repository.h"

namespace vantrell {

namespace {

// Serves both the texture picks in prepare and the placement draws in setup. The launch-count
// jitter in PatchKernel::process uses a separate stream, so it takes no numbers from this one.
random::Engine64& patch_engine() { return random::engine(random::Stream64::DamagePatches); }

}  // namespace

// A mapped amount of 25 with a factor of 0.5 gives 12.5, hence 12 patches. The n > 0 test turns
// negative and NaN results into 0 before the conversion to unsigned.
std::uint64_t PatchMaths::count(const states::PatchState& state, bool freeze) {
  const float f = freeze ? 1.0f : state.amount_factor;
  const float n = std::floor(RangedValue::map(state.amount) * f);
  return n > 0.0f ? static_cast<std::uint64_t>(n) : 0;
}

// Group 0 weighs 1 whatever the balance. With a balance of 0.75 the groups weigh 1, 0.75, 0.5,
// 0.25 and then 0; with 1 they weigh the same.
float PatchMaths::group_weight(float size_balance, std::size_t group) {
  return std::max(0.0f, 1.0f - (1.0f - size_balance) * static_cast<float>(group));
}

// Shares N in proportion to the weights. For N = 12 and weights 1, 0.5 and 0, prepare's sum is 12
// + 6 + 0 = 18, so the groups take 144 / 18 = 8, 72 / 18 = 4 and 0. A jittered h of 6 halves the
// first share to 4. The caller must rule out a sum of 0.
std::uint64_t PatchMaths::group_take(float weight, std::uint64_t h, std::uint64_t n, int sum) {
  const float m = std::floor(weight * static_cast<float>(h * n) / static_cast<float>(sum));
  return m > 0.0f ? static_cast<std::uint64_t>(m) : 0;
}

patch_params_t PatchMaths::params(const states::PatchState& state, int& negative_count,
                                  random::Engine64& engine) {
  // The order of the draws decides which number lands in which field, so moving a line changes the
  // patches a given engine state yields. The sizes and the eight warp values are drawn even when
  // their switches are off; the angle is drawn only when random_angle is on.
  return engine.with([&](std::mt19937_64& e) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), opacity(0.7f, 1.0f), size(0.4f, 1.0f);
    std::normal_distribution<float> angle(0.0f, 1.0f), warp(-0.2f, 0.2f);
    std::uniform_int_distribution<int> flip(0, 3);
    patch_params_t p{};
    --negative_count;
    p.inverse = negative_count > 0;
    p.position.x = unit(e);
    p.position.y = unit(e);
    p.opacity = opacity(e) * RangedValue::map(state.opacity);
    const float scale = RangedValue::map(state.scale);
    const float sx = size(e), sy = size(e);
    p.scale.x = state.random_scale_x ? sx * scale : 1.0f;
    p.scale.y = state.random_scale_y ? sy * scale : 1.0f;
    // Only a placeholder: correct fills it in once the frame and viewport are known.
    p.viewport_scale = 0.0f;
    p.chromaticity = RangedValue::map(state.chromaticity);
    std::array<float, 8> r{};
    for (float& v : r) v = warp(e);
    p.angle = state.random_angle ? angle(e) : 0.0f;
    // With r all zero the pairs are the corners (0,1), (1,1), (1,0) and (0,0) of the unit square.
    // A positive r moves its coordinate inwards, a negative one outwards.
    const std::array<float, 9> m = math::unit_square_to_quad(
        {r[0], 1.0f - r[1], 1.0f - r[2], 1.0f - r[3], 1.0f - r[4], r[5], r[6], r[7]},
        state.random_warp);
    std::copy(m.begin(), m.end(), p.warp);
    // The four equally likely values mean no flip (0), horizontal (1), vertical (2) and both (3).
    const int f = flip(e);
    p.flip_vertical = f >= 2;
    p.flip_horizontal = f == 3 || f == 1;
    return p;
  });
}

// Moves the position from frame to viewport coordinates: with origin 0.25 and size 0.5, 0.5 stays
// 0.5 and 0.75 becomes 1. For a 3840 x 2160 frame, r = 1920 and a viewport of size 1 x 0.5,
// viewport_scale is 2 / 0.5 = 4, while k is max(2, 2.25) = 2.25. It changes p in place, so it must
// run once per record.
void PatchMaths::correct(patch_params_t& p, const Viewport* viewport, float w, float h,
                         float r) {
  const Viewport whole;
  const Viewport& v = viewport ? *viewport : whole;
  p.position.x = (p.position.x - v.origin.x()) / v.size.x();
  p.position.y = (p.position.y - v.origin.y()) / v.size.y();
  p.viewport_scale = std::max(w / r, h / r) / std::min(v.size.x(), v.size.y());
  const float k = std::max(w / v.size.x() / r, h / v.size.y() / r);
  p.scale.x *= k;
  p.scale.y *= k;
}

float PatchMaths::reference_width(const states::PatchState& state) {
  static const float r = static_cast<float>(state.reference_size);
  return r;
}

namespace impl {

PatchNxKernel::PatchNxKernel(QueueHandle queue, int first, int count,
                             std::shared_ptr<PatchKernelImpl> impl, Texture source,
                             Texture destination, bool wait_completed, std::string library_path)
    : Kernel(queue, kNames[count - 1], std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      impl_(std::move(impl)),
      first_(first),
      count_(count) {
  // A failure while preparing is logged and the kernel is still built; setup then works with the
  // textures gathered so far, or with the placeholder.
  try {
    prepare();
  } catch (const std::exception& e) {
    log(1, " **** PATCH cache error: %s", e.what());
  } catch (...) {
    log(1, " **** PATCH cache unknown error...");
  }
}

void PatchNxKernel::prepare() {
  PatchKernelImpl& k = *impl_;
  const std::uint64_t n = k.count;
  // The list outlives this launch, so once it holds N textures later launches return here.
  // Rounding or missing images can leave it short, and then the next launch appends more.
  if (k.prepared.size() >= n) return;
  const float b = RangedValue::map(k.state.size_balance);
  std::uniform_int_distribution<std::uint64_t> jitter(n / 2, n);
  const std::vector<std::uint64_t> sizes = k.bundle->get_sizes();
  int sum = 0;
  for (std::size_t g = 0; g < sizes.size(); ++g)
    sum += static_cast<int>(std::floor(PatchMaths::group_weight(b, g) * static_cast<float>(n)));
  // Group 0 weighs 1, so the sum is 0 only when the bundle lists no sizes. Returning here keeps
  // group_take from dividing by zero.
  if (sum == 0) return;
  const bool jittered = k.flags.amount_jitter && !k.flags.freeze;
  for (std::size_t g = 0; g < sizes.size(); ++g) {
    const std::uint64_t h =
        jittered ? patch_engine().with([&](std::mt19937_64& e) { return jitter(e); }) : n;
    const std::uint64_t c = k.bundle->count(sizes[g]);
    // An empty group has c = 0 and so takes nothing, which keeps the loop with its i % c from
    // running. Picks are made with replacement, so one image can appear more than once.
    const std::uint64_t take = std::min(PatchMaths::group_take(PatchMaths::group_weight(b, g), h, n, sum), c);
    std::uniform_int_distribution<std::uint64_t> pick(0, c - 1);
    for (std::uint64_t j = 0; j < take && k.prepared.size() < n; ++j) {
      const std::uint64_t slot = k.prepared.size();
      std::uint64_t i = patch_engine().with([&](std::mt19937_64& e) { return pick(e); });
      // When frozen, the index the cache returns for this state and list position replaces the
      // fresh draw.
      if (k.flags.freeze) i = get_patch_params_cache()->get_index(i, k.state, slot);
      const auto image = k.bundle->get_image(sizes[g], i);
      if (!image) {
        log(1, "PatchNxKernel error: patch size: %i with index: %i is null",
            static_cast<int>(sizes[g]), static_cast<int>(i));
        // The failed pick still uses up one of the group's tries, but its list position stays free
        // for the next one.
        continue;
      }
      const Texture texture = get_patch_cache()->get(get_command_queue(), image, i % c);
      if (!texture) {
        log(1, "PatchNxKernel error: patch texture size: %i with index: %i is null",
            static_cast<int>(sizes[g]), static_cast<int>(i));
        continue;
      }
      k.prepared.push_back(texture);
    }
  }
}

// Returns the whole shared list, not just the patches of this launch, with the mask last.
std::vector<Texture> PatchNxKernel::get_extra_inputs() const {
  std::vector<Texture> inputs = impl_->prepared;
  inputs.push_back(impl_->flags.mask);
  return inputs;
}

void PatchNxKernel::setup(CommandEncoder& encoder) {
  PatchKernelImpl& k = *impl_;
  const Texture source = get_source();
  ArgList args(encoder, 2);
  for (int i = 0; i < count_; ++i) {
    // Wraps around a list shorter than the patch numbers: with 4 textures, the launch starting at
    // patch 6 uses slots 2, 3, 0, 1, 2, 3. An empty list gives slot 0, which fails the test below
    // and selects the placeholder.
    const std::size_t s =
        k.prepared.empty() ? 0 : static_cast<std::size_t>(first_ + i) % k.prepared.size();
    Texture patch;
    if (s < k.prepared.size()) {
      patch = k.prepared[s];
    } else {
      // One transparent texel, made on first need and kept in the shared record, so that each
      // patch argument still gets a texture.
      if (!k.placeholder) {
        const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        k.placeholder = TextureHolder::Make(get_command_queue(),
                                            make_texture_desc_2d(1, 1, kPixelFloatFull), clear);
      }
      patch = k.placeholder;
    }
    patch_params_t p = PatchMaths::params(k.state, k.negative_count, patch_engine());
    if (k.flags.freeze) {
      // Opacity and chromaticity are taken from the current state again, so these two settings
      // still act on frozen patches. The cache is consulted before correct, so it is handed values
      // that do not depend on the frame or viewport.
      p = get_patch_params_cache()->get_params(p, k.state, s);
      p.opacity = RangedValue::map(k.state.opacity);
      p.chromaticity = RangedValue::map(k.state.chromaticity);
    }
    const ViewportPtr viewport = get_aux_texture();
    PatchMaths::correct(p, viewport.get(), static_cast<float>(source->get_width()),
                        static_cast<float>(source->get_height()),
                        PatchMaths::reference_width(k.state));
    // The shared record holds on to the buffers, so they live beyond this setup call.
    k.buffers.push_back(MemoryHolder::Make(get_command_queue(), &p, sizeof p));
    args.texture(patch).buffer(k.buffers.back());
  }
  // The mask follows the texture and buffer pairs: after six patches at arguments 2 to 13 it is
  // argument 14.
  if (!k.flags.mask) k.flags.mask = mask_placeholder(source);
  args.texture(k.flags.mask);
}

}  // namespace impl

PatchKernel::PatchKernel(QueueHandle queue, const states::PatchState& state,
                         std::shared_ptr<PatchBundle> bundle, DamageFlags flags, Texture source,
                         Texture destination, bool wait_completed, std::string library_path)
    : PassKernel(queue, std::move(source), std::move(destination), wait_completed,
                 std::move(library_path)),
      impl_(std::make_shared<impl::PatchKernelImpl>()) {
  impl_->state = state;
  impl_->bundle = std::move(bundle);
  impl_->flags = std::move(flags);
  // Needs the flags stored above, and the negative count below needs this count: a mapped balance
  // of 0.25 with 10 patches gives 2.5, cut to 2.
  impl_->count = PatchMaths::count(state, impl_->flags.freeze);
  impl_->negative_count = static_cast<int>(RangedValue::map(state.negative_balance) *
                                           static_cast<float>(impl_->count));
}

bool PatchKernel::run_pass(int first, int count, const Texture& source) {
  const std::string& name = impl::PatchNxKernel::kNames[count - 1];
  try {
    impl::PatchNxKernel pass(get_command_queue(), first, count, impl_, source, get_destination(),
                             get_wait_completed(), get_library_path());
    // The aux texture carries the viewport that setup reads, so it must be set before process.
    pass.set_aux_texture(get_aux_texture());
    pass.process();
    return true;
  } catch (const std::runtime_error& e) {
    if (count == 6) {
      log(1, "PatchKernel one_stage_kernel_name: %s, error: %s", name.c_str(), e.what());
    } else {
      log(1, "PatchKernel kernel_name: %s kernel_number = %i error: %s", name.c_str(), count,
          e.what());
    }
  } catch (...) {
    log(1, "PatchNxKernel unknown error on: %s", name.c_str());
  }
  return false;
}

void PatchKernel::process() {
  const std::uint64_t n_max = impl_->count;
  std::uint64_t n = n_max;
  if (impl_->flags.amount_jitter && !impl_->flags.freeze) {
    // Varies only the number of patches launched, by up to ten below N: 25 gives 15 to 25, and 6
    // gives 0 to 6. The texture list is still prepared for the full N.
    std::uniform_int_distribution<std::uint64_t> jitter(n_max > 10 ? n_max - 10 : 0, n_max);
    n = random::engine(random::Stream64::DamageJitter).with([&](std::mt19937_64& e) {
      return jitter(e);
    });
  }
  if (n == 0 || n_max == 0 || !impl_->bundle || impl_->bundle->get_sizes().empty()) {
    PassKernel::process();
    return;
  }
  Texture source = get_source();
  int done = 0;
  for (std::uint64_t k = 0; k < n / 6; ++k) {
    // A failed launch leaves done and source as they were, so the next round tries the same patch
    // numbers on the last good picture.
    if (run_pass(6 * done, 6, source)) {
      ++done;
      source = get_destination();
    }
  }
  bool any = done > 0;
  // run_pass must stand left of the ||, or an earlier success would skip the remainder. For n =
  // 20, three launches start at 0, 6 and 12, and the last 2 patches start at 18.
  if (n % 6 > 0) any = run_pass(6 * done, static_cast<int>(n % 6), source) || any;
  if (!any && get_source() != get_destination()) PassKernel::process();
}

FilmDamageKernel::FilmDamageKernel(QueueHandle queue, const State& state, Texture source,
                                   Texture destination, bool wait_completed,
                                   std::string library_path)
    : PassKernel(queue, std::move(source), std::move(destination), wait_completed,
                 std::move(library_path)) {
  update(state);
}

void FilmDamageKernel::process() {
  states::FilmDamage& damage = state_.film_damage;
  std::vector<states::PatchState> types = damage.get_damage_types();
  if (!damage.enabled || types.empty()) {
    PassKernel::process();
    return;
  }
  Texture source = get_source();
  const DamageFlags flags{damage.amount_jitter, damage.freeze,
                          mask_ ? mask_ : mask_placeholder(source)};
  bool ran = false;
  for (const states::PatchState& type : types) {
    if (!type.enabled) continue;
    const auto bundle = get_patch_repo()->find(type.id_hash());
    if (!bundle) continue;
    // Scales a copy, so the stored settings stay as they are and the factors do not build up from
    // frame to frame.
    states::PatchState scaled = type;
    scaled.opacity.value *= RangedValue::map(damage.opacity);
    scaled.chromaticity.value *= RangedValue::map(damage.chromaticity);
    scaled.amount.value *= RangedValue::map(damage.total_amount);
    PatchKernel kernel(get_command_queue(), scaled, bundle, flags, source, get_destination(),
                       get_wait_completed(), get_library_path());
    kernel.set_aux_texture(get_aux_texture());
    kernel.process();
    source = get_destination();
    ran = true;
  }
  // Reached with ran false when each type is disabled or has no bundle in the repository.
  if (!ran) PassKernel::process();
}

}  // namespace vantrell
