/*
 * Turns a damage type's encoded files into equally filled, shuffled groups of images. The first
 * question about groups, sizes or limit runs the whole grouping once, and later calls read the
 * stored result. PatchBundle forwards to a shared implementation, so copies of a bundle also share
 * that one grouping and its order. The settings and kinds can be read without decoding anything.
 */
#include "resources/patch_bundle.h"

#include <random>
#include <utility>

#include "common/log.h"
#include "gpu/texture_input.h"
#include "common/random.h"

namespace vantrell {
namespace impl {

PatchBundleImpl::PatchBundleImpl(const states::PatchState& state, const ImageList& images,
                                 std::int32_t image_type, std::vector<std::int32_t> kinds,
                                 std::uint64_t limit)
    : state_(state), kinds_(std::move(kinds)), images_(images), image_type_(image_type),
      limit_(limit) {}

const std::map<std::uint64_t, std::vector<std::shared_ptr<states::PatchImage>>>&
PatchBundleImpl::groups() const {
  // Callers arriving together wait here until one has finished grouping; after that the groups no
  // longer change.
  std::call_once(grouped_, [this] { group(); });
  return groups_;
}

const std::vector<std::uint64_t>& PatchBundleImpl::sizes() const {
  groups();
  return sizes_;
}

std::uint64_t PatchBundleImpl::limit() const {
  // Grouping may lower limit_, so it has to run before the value is read.
  groups();
  return limit_;
}

void PatchBundleImpl::group() const {
  add_images(images_, image_type_);
  std::uint64_t largest = 0;
  for (const auto& [key, images] : groups_) largest = std::max<std::uint64_t>(largest, images.size());
  // With groups of 3 and 5 files and a limit of 512, the limit drops to 5; the next pass then adds
  // two repeats to the smaller group and none to the full one.
  if (largest < limit_) limit_ = largest;
  const auto short_group = [this] {
    for (const auto& [key, images] : groups_)
      if (images.size() < limit_) return true;
    return false;
  };
  while (short_group()) add_images(images_, image_type_);

  for (auto& [key, images] : groups_) {
    // Shuffling spreads the repeats, which were appended in file order; each group seeds its own
    // engine from the Patches stream.
    std::mt19937 engine(random::engine(random::Stream::Patches).next());
    for (std::size_t k = 1; k < images.size(); ++k) {
      std::uniform_int_distribution<std::size_t> position(0, k);
      std::swap(images[k], images[position(engine)]);
    }
    // Map iteration is ascending, which gives sizes_ its smallest-first order.
    sizes_.push_back(key);
  }
  // Each kept PatchImage holds its own copy of the file, so the source list can go.
  images_.clear();
  images_.shrink_to_fit();
}

void PatchBundleImpl::add_images(const ImageList& images, std::int32_t image_type) const {
  for (const std::vector<std::uint8_t>& file : images) {
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0, channels = 0;
    if (const Error error = TextureInput::load(file, kPixelFloatFull, pixels, width, height, channels)) {
      log(1, "PatchControllerImpl error: %s", error.message().c_str());
      continue;
    }
    auto image = std::make_shared<states::PatchImage>();
    image->data = file;
    image->width = static_cast<std::uint64_t>(width);
    image->height = static_cast<std::uint64_t>(height);
    image->channels = static_cast<std::uint64_t>(channels);
    image->image_type = image_type;
    // The key is the area alone: 100x200 and 200x100 images share group 20000.
    auto& group = groups_[image->width * image->height];
    if (group.size() < limit_) {
      image->type_hash = state_.id_hash();
      group.push_back(std::move(image));
    }
  }
}

}  // namespace impl

PatchBundle::PatchBundle(const states::PatchState& state, const ImageList& images,
                         std::int32_t image_type, std::vector<std::int32_t> kinds,
                         std::uint64_t limit)
    : impl(std::make_shared<impl::PatchBundleImpl>(state, images, image_type, std::move(kinds), limit)) {}

const states::PatchState& PatchBundle::get_state() const { return impl->get_state(); }

std::vector<std::int32_t> PatchBundle::get_kinds() const { return impl->get_kinds(); }

std::vector<std::uint64_t> PatchBundle::get_sizes() const { return impl->sizes(); }

std::uint64_t PatchBundle::count(std::uint64_t size_key) const {
  const auto& groups = impl->groups();
  const auto found = groups.find(size_key);
  return found == groups.end() ? 0 : found->second.size();
}

std::shared_ptr<states::PatchImage> PatchBundle::get_image(std::uint64_t size_key,
                                                           std::uint64_t index) const {
  const auto& groups = impl->groups();
  const auto found = groups.find(size_key);
  if (found == groups.end() || found->second.empty()) return {};
  // With 5 images, index 7 gives image 2; the empty check above prevents a modulo by zero.
  return found->second[index % found->second.size()];
}

std::uint64_t PatchBundle::limit() const { return impl->limit(); }

}  // namespace vantrell
