/*
 * Picks a random gate image and perforation image for each frame and keeps the prepared textures
 * for reuse. A getter chooses the index and copies gate, settings and generation under the lock,
 * then releases it; prepare looks the frame up or decodes, fits and finishes the image, and takes
 * the lock again to store it. Changing the gate or the settings goes through rebuild, which
 * empties both maps and raises the generation, so work begun earlier cannot enter the new maps.
 * Until a gate has been set, the getters return empty.
 */
#include "resources/gates_cache.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "common/log.h"
#include "common/random.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/memory_exception.h"
#include "gpu/kernels/resample_kernel.h"
#include "resources/cache_key.h"
#include "resources/image_texture.h"

namespace vantrell {
namespace impl {
namespace {

constexpr const char* kDecodeError = " **** Gate patch cache";

std::size_t list_size(const ImageList* images) { return images ? images->size() : 0; }

// Indices 0 to n-1 of the list, or none for an empty list.
std::optional<std::uniform_int_distribution<int>> range_over(const ImageList* images) {
  // An empty list must give no range: n - 1 would be -1, and a uniform distribution needs its
  // lower bound not to exceed its upper one.
  const std::size_t n = list_size(images);
  if (n == 0) return std::nullopt;
  return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1);
}

int draw(std::uniform_int_distribution<int>& range) {
  return random::engine(random::Stream64::Gates).with([&](std::mt19937_64& engine) {
    return range(engine);
  });
}

// The index after `previous` in a list of `size` images; `drawn` for an empty list.
int next_index(int drawn, int previous, std::size_t size) {
  // Wraps at the end: after 6 in a list of 7 comes 0. A list of one image gives 0 again, so there
  // a repeat is unavoidable.
  return size == 0 ? drawn : (previous + 1) % static_cast<int>(size);
}

// The decoded image resampled to its fitted size for a frame of `size`; the decoded
// texture itself only when it already has exactly that size.
Texture fit_frame_texture(const OverscanBundleDefinition& gate, const states::Overscan& state,
                          const Texture& decoded, const TextureDesc& size, bool fit_to_height) {
  const TextureDesc target = gate.fit_texture_desc(state, {size.width, size.height},
                                                   decoded->get_desc(), fit_to_height);
  if (target.width == decoded->get_width() && target.height == decoded->get_height()) {
    return decoded;
  }
  Texture fitted = TextureHolder::Make(decoded->get_command_queue(), target);
  ResampleKernel(decoded->get_command_queue(), decoded, fitted, 0).process();
  return fitted;
}

// The piece of `texture` that Crop leaves, or, when none is left (a gate texture under
// three pixels wide has no middle), one transparent texel that the gate frame draws as
// nothing.
Texture gate_piece(const Texture& texture, float left, float right, float top, float bottom) {
  // The four numbers are the fractions cut away from each side, not the edges of the piece that
  // remains.
  if (Texture piece = TextureHolder::Crop(texture, left, right, top, bottom)) return piece;
  TextureDesc desc = texture->get_desc();
  desc.width = desc.height = desc.depth = 1;
  const std::array<std::uint8_t, 64> clear{};
  return TextureHolder::Make(texture->get_command_queue(), desc, clear.data());
}

// Blur radius of the gate defocus for a fitted texture: the mapped defocus is given at
// the shape's reference width.
float defocus_radius(const states::Overscan& state, std::uint64_t reference, const Texture& texture) {
  const auto r = static_cast<float>(reference);
  // The larger ratio belongs to the shorter side, so that side sets the blur. With a reference of
  // 1000 and a 2000x1500 texture, kw is 0.5, kh is about 0.67, and the mapped defocus is
  // multiplied by 1.5.
  const float kw = r / static_cast<float>(texture->get_width());
  const float kh = r / static_cast<float>(texture->get_height());
  const float k = std::isnan(kw) ? kh : std::max(kw, kh);
  return RangedValue::map(state.gate_defocus) / k;
}

}  // namespace

// Must hash no field that equality ignores, or equal keys could land in different buckets. Both
// use the same seven fields.
std::size_t GateFrameKeyHash::operator()(const GateFrameKey& key) const noexcept {
  return hash_key_fields(key.queue, key.gate, key.images, key.index, key.width, key.height,
                         key.fit_to_height);
}

void gates_cache::refresh() {
  std::lock_guard guard(lock_);
  rebuild();
}

void gates_cache::set_definition(std::shared_ptr<OverscanBundleDefinition> definition) {
  std::lock_guard guard(lock_);
  // Compares ids, not pointers, so another copy of the same gate keeps the prepared frames and the
  // current indices.
  if (definition_ && definition && definition_->id == definition->id) return;
  definition_ = std::move(definition);
  rebuild();
}

void gates_cache::set_state(const states::Overscan& overscan) {
  std::lock_guard guard(lock_);
  if (overscan == state_) return;
  state_ = overscan;
  rebuild();
}

// Expects the caller to hold lock_. Both maps must be emptied here because the frame keys hold
// neither the shape nor the flip, defocus and scale settings.
void gates_cache::rebuild() {
  // -1 means nothing drawn yet, so the first draw cannot count as a repeat and static_gate has
  // nothing to hold. The perforation index starts at 0 instead, so a first draw of 0 moves on to
  // the next image.
  gate_index_ = -1;
  perforation_index_ = 0;
  ++generation_;
  gate_frames_.clear();
  perforation_frames_.clear();
  if (!definition_) return;
  try {
    gate_range_ = range_over(definition_->find_shape(state_.gate_shape_id).images);
    // Any other mode leaves perforation_range_ as it was; prepare checks the drawn index against
    // the list it really uses.
    if (state_.perforation_mode == 0 || state_.perforation_mode == 1) {
      perforation_range_ = range_over(definition_->perforations[state_.perforation_mode].images);
    }
  } catch (const std::runtime_error& e) {
    log(1, "GateCache exception: %s", e.what());
  }
}

std::shared_ptr<OverscanSplit> gates_cache::get_gate_frame(QueueHandle queue,
                                                           const TextureDesc& size,
                                                           bool fit_to_height) {
  std::optional<Snapshot> snap;
  int index = 0;
  {
    std::lock_guard guard(lock_);
    if (!gate_range_ || !definition_) return nullptr;
    index = draw(*gate_range_);
    // A repeated draw moves to the following image instead of drawing again, which takes one step
    // and cannot loop.
    if (index == gate_index_) {
      try {
        index = next_index(index, gate_index_,
                           list_size(definition_->find_shape(state_.gate_shape_id).images));
      } catch (const std::runtime_error& e) {
        log(1, "GateCache exception: %s", e.what());
      }
    }
    // The random draw above has already happened, so a static gate still advances the random
    // stream. Only the first draw after a rebuild is kept; later ones are replaced by it.
    if (state_.static_gate && gate_index_ >= 0) {
      index = gate_index_;
    } else {
      gate_index_ = index;
    }
    // The copy holds a shared pointer to the definition, which keeps the gate alive if another
    // thread replaces it during the GPU work.
    snap.emplace(Snapshot{definition_, state_, generation_});
  }
  try {
    return prepare_gate_frame(*snap, queue, size, fit_to_height, static_cast<std::size_t>(index));
  } catch (const texture::memory_exception&) {
    throw;
  } catch (const std::runtime_error& e) {
    log(1, "GateCache exception: %s", e.what());
    return nullptr;
  }
}

std::shared_ptr<PerfSplit> gates_cache::get_perforation_frame(QueueHandle queue,
                                                              const TextureDesc& size,
                                                              bool fit_to_height) {
  std::optional<Snapshot> snap;
  int index = 0;
  {
    std::lock_guard guard(lock_);
    // Needs the gate's range as well: without a usable gate shape no perforations are drawn.
    if (!gate_range_ || !perforation_range_ || !definition_) return nullptr;
    index = draw(*perforation_range_);
    const int mode = state_.perforation_mode;
    if (index == perforation_index_ && (mode == 0 || mode == 1)) {
      index = next_index(index, perforation_index_, list_size(definition_->perforations[mode].images));
    }
    perforation_index_ = index;
    snap.emplace(Snapshot{definition_, state_, generation_});
  }
  return prepare_perforation_frame(*snap, queue, size, fit_to_height,
                                   static_cast<std::size_t>(index));
}

template <class Frame, class Finish>
std::shared_ptr<Frame> gates_cache::prepare(FrameMap<Frame>& frames, const Snapshot& snap,
                                            QueueHandle queue, const TextureDesc& size,
                                            bool fit_to_height, const ImageList* images,
                                            std::size_t index, Finish finish) {
  // Also covers a null list, whose size counts as 0, so the dereference below is only reached with
  // a valid index.
  if (index >= list_size(images)) return nullptr;
  const std::vector<std::uint8_t>& bytes = (*images)[index];
  if (bytes.empty()) return nullptr;
  const GateFrameKey key{queue, snap.definition.get(), images, index,
                         size.width, size.height, fit_to_height};
  {
    std::lock_guard guard(lock_);
    const auto found = frames.find(key);
    // The generation is tested on lookup too: after a rebuild, an equal key may lead to a frame
    // made with newer settings than this snapshot's.
    if (snap.generation == generation_ && found != frames.end()) return found->second;
  }
  // Runs without the lock, so two threads may prepare the same frame at once. Both results are
  // valid, and the later one replaces the earlier in the map.
  const Texture decoded = decode_image_texture(queue, bytes, kDecodeError);
  if (!decoded) return nullptr;
  std::shared_ptr<Frame> frame =
      finish(fit_frame_texture(*snap.definition, snap.state, decoded, size, fit_to_height));
  std::lock_guard guard(lock_);
  // Made for settings that have been replaced meanwhile: the caller still gets it.
  if (snap.generation == generation_) frames[key] = frame;
  return frame;
}

std::shared_ptr<OverscanSplit> gates_cache::prepare_gate_frame(const Snapshot& snap,
                                                               QueueHandle queue,
                                                               const TextureDesc& size,
                                                               bool fit_to_height,
                                                               std::size_t index) {
  // The reference points into the definition held by snap, which outlives the call to prepare and
  // its finish step.
  const PatchImageSet& shape = snap.definition->find_shape(snap.state.gate_shape_id);
  return prepare(gate_frames_, snap, queue, size, fit_to_height, shape.images, index,
                 [&](Texture texture) {
    // Mirroring comes before the split, so the left piece is cut from what was the right side of
    // the image.
    if (snap.state.flip) texture = TextureHolder::Flip(texture, kFlipLeftRight);
    if (snap.state.gate_defocus.value > 0.0f) {
      const float radius = defocus_radius(snap.state, shape.patch.reference_size, texture);
      FastBlur(texture->get_command_queue(), texture, texture, radius, 1).process();
    }
    const auto width = static_cast<float>(texture->get_width());
    // Rounds the cut to a whole pixel. At width 10, c is 0.7: left and right keep 3 columns each,
    // and top and bottom the 4 between them, so the pieces meet without overlap. At width 2, c is
    // 0.5 and no middle is left.
    const float c = std::floor(0.75f * width) / width;
    auto split = std::make_shared<OverscanSplit>();
    split->desc = texture->get_desc();
    split->left = gate_piece(texture, 0.0f, c, 0.0f, 0.0f);
    split->right = gate_piece(texture, c, 0.0f, 0.0f, 0.0f);
    split->top = gate_piece(texture, 1.0f - c, 1.0f - c, 0.0f, 0.75f);
    split->bottom = gate_piece(texture, 1.0f - c, 1.0f - c, 0.75f, 0.0f);
    return split;
  });
}

std::shared_ptr<PerfSplit> gates_cache::prepare_perforation_frame(const Snapshot& snap,
                                                                  QueueHandle queue,
                                                                  const TextureDesc& size,
                                                                  bool fit_to_height,
                                                                  std::size_t index) {
  // "OFF" draws from the second list too; the overscan step shows it with no opacity.
  const PatchImageSet& set = snap.definition->perforations[snap.state.perforation_mode == 0 ? 0 : 1];
  return prepare(perforation_frames_, snap, queue, size, fit_to_height, set.images, index,
                 [&](Texture texture) {
    auto frame = std::make_shared<PerfSplit>();
    frame->texture = std::move(texture);
    // Softens the strip in place, after fitting, so the radius is in pixels of the final size and
    // does not scale with it.
    FastBlur(queue, frame->texture, frame->texture, 1.3f, 0).process();
    return frame;
  });
}

std::size_t gates_cache::gate_frame_count() const {
  // Locks even for a read, since another thread may be inserting or clearing; lock_ is mutable so
  // that a const method can do so.
  std::lock_guard guard(lock_);
  return gate_frames_.size();
}

std::size_t gates_cache::perforation_frame_count() const {
  std::lock_guard guard(lock_);
  return perforation_frames_.size();
}

}  // namespace impl

std::shared_ptr<impl::gates_cache> make_gates_cache() { return std::make_shared<impl::gates_cache>(); }

std::shared_ptr<impl::gates_cache> get_gates_cache() {
  // Initialisation of a local static is thread-safe in C++, so simultaneous first callers get the
  // same cache.
  static const std::shared_ptr<impl::gates_cache> cache = make_gates_cache();
  return cache;
}

}  // namespace vantrell
