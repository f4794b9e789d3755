#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "resources/embedded_images.h"
#include "resources/patch_state.h"

namespace vantrell {
namespace impl {

// One damage type's images grouped by size key (width x height), each group evened out
// to `limit` images and shuffled once. The grouping decodes every file, so it runs on the
// first question about the images, not when the bundle is made: a default effect state
// needs only the type's settings.
class PatchBundleImpl {
 public:
  PatchBundleImpl(const states::PatchState& state, const ImageList& images,
                  std::int32_t image_type, std::vector<std::int32_t> kinds, std::uint64_t limit);

  const states::PatchState& get_state() const { return state_; }
  const std::vector<std::int32_t>& get_kinds() const { return kinds_; }
  const std::map<std::uint64_t, std::vector<std::shared_ptr<states::PatchImage>>>& groups() const;
  const std::vector<std::uint64_t>& sizes() const;
  std::uint64_t limit() const;

 private:
  void group() const;
  // Decodes each file of the list and files it under its size key while its group holds
  // fewer than `limit_` images; files that fail to decode are logged and left out.
  void add_images(const ImageList& images, std::int32_t image_type) const;

  states::PatchState state_;
  std::vector<std::int32_t> kinds_;
  mutable ImageList images_;  // released once grouped
  std::int32_t image_type_;
  mutable std::once_flag grouped_;
  mutable std::map<std::uint64_t, std::vector<std::shared_ptr<states::PatchImage>>> groups_;
  mutable std::vector<std::uint64_t> sizes_;
  mutable std::uint64_t limit_;
};

}  // namespace impl

// A damage type made ready for drawing; copies share one implementation.
class PatchBundle {
 public:
  PatchBundle(const states::PatchState& state, const ImageList& images, std::int32_t image_type,
              std::vector<std::int32_t> kinds, std::uint64_t limit);

  // The damage type's default settings.
  const states::PatchState& get_state() const;
  std::vector<std::int32_t> get_kinds() const;
  // The size keys, smallest images first.
  std::vector<std::uint64_t> get_sizes() const;
  // Images under the size key; 0 when there is no such group.
  std::uint64_t count(std::uint64_t size_key) const;
  // The image at index modulo count of the group, or empty.
  std::shared_ptr<states::PatchImage> get_image(std::uint64_t size_key, std::uint64_t index) const;
  // The number every group was filled to.
  std::uint64_t limit() const;

 private:
  std::shared_ptr<impl::PatchBundleImpl> impl;
};

}  // namespace vantrell
