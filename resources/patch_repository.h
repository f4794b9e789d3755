#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "resources/embedded_images.h"
#include "resources/patch_bundle.h"
#include "resources/patch_state.h"

namespace vantrell {

// One compiled-in damage type: its default settings, images and film type numbers.
struct PatchBundleEntry {
  states::PatchState state;
  const ImageList* images = nullptr;
  std::int32_t image_type = 0;
  std::vector<std::int32_t> kinds;
};

// Dust, hairs and scratches, in this order.
const std::vector<PatchBundleEntry>& patch_bundle_list();

namespace impl {

// The damage types' bundles keyed by the id hash of their settings; read-only once
// loaded.
struct patch_repo_impl {
  std::vector<std::uint64_t> ids;  // patch_bundle_list order
  std::map<std::uint64_t, std::shared_ptr<PatchBundle>> bundles;

  // One bundle per entry of patch_bundle_list, with the image limit 512.
  void load();
  // The bundle under the id hash, or empty.
  std::shared_ptr<PatchBundle> find(std::uint64_t id_hash) const;
  // With an empty filter all ids; otherwise each id once for every filter number its
  // bundle's kinds contain.
  std::vector<std::uint64_t> list(const std::vector<std::int32_t>& kinds) const;
};

}  // namespace impl

std::shared_ptr<impl::patch_repo_impl> make_patch_repository();
// The process-wide repository, built on the first call.
std::shared_ptr<impl::patch_repo_impl> get_patch_repo();

}  // namespace vantrell
