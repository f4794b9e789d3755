/*
 * Builds the catalogue of damage types and makes one bundle of each, found by the hash of its id.
 * The table points to compiled-in image lists, and loading copies them into bundles that decode
 * later, on demand. After loading, lookups only read.
 */
#include "resources/patch_repository.h"

#include "resources/keyed_list.h"

namespace vantrell {
namespace {

states::PatchState damage_type(const char* name, const char* id) {
  states::PatchState state;
  state.name = name;
  state.id = id;
  return state;
}

states::PatchState scratches() {
  // Starts lower than the PatchState defaults: amount 2 instead of 4, size balance 25 and scale 20
  // instead of 50.
  states::PatchState state = damage_type("Scratches", "scratches");
  state.amount = {2.0f, 0.0f, 128.0f, 0.0f, 128.0f};
  state.size_balance = {25.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  state.scale = {20.0f, 0.0f, 100.0f, 0.0f, 1.0f};
  state.random_warp = false;
  state.random_angle = false;
  return state;
}

}  // namespace

const std::vector<PatchBundleEntry>& patch_bundle_list() {
  static const std::vector<PatchBundleEntry> list{
      {damage_type("Dust", "dust"), &dust_patch_images, 0, {0, 1}},
      {damage_type("Hairs", "hairs"), &hairs_patch_images, 0, {0, 1}},
      {scratches(), &scratches_patch_images, 0, {0, 1}},
  };
  return list;
}

namespace impl {

void patch_repo_impl::load() {
  ids.clear();
  bundles.clear();
  for (const PatchBundleEntry& entry : patch_bundle_list()) {
    // Ids must hash differently: a repeated key would replace the earlier bundle yet appear twice
    // in ids.
    const std::uint64_t key = entry.state.id_hash();
    bundles[key] = std::make_shared<PatchBundle>(entry.state, *entry.images, entry.image_type,
                                                 entry.kinds, 512);
    // The map sorts by hash, so ids is what keeps the table's order.
    ids.push_back(key);
  }
}

std::shared_ptr<PatchBundle> patch_repo_impl::find(std::uint64_t id_hash) const {
  return find_entry(bundles, id_hash);
}

std::vector<std::uint64_t> patch_repo_impl::list(const std::vector<std::int32_t>& kinds) const {
  // All three types have kinds 0 and 1, so the filter {0, 1} returns each id twice and {2} returns
  // none.
  return list_by_kinds(ids, bundles, kinds, [](const PatchBundle& b) { return b.get_kinds(); });
}

}  // namespace impl

std::shared_ptr<impl::patch_repo_impl> make_patch_repository() {
  auto repo = std::make_shared<impl::patch_repo_impl>();
  repo->load();
  return repo;
}

std::shared_ptr<impl::patch_repo_impl> get_patch_repo() {
  // A build that throws is tried again by the next call.
  static const std::shared_ptr<impl::patch_repo_impl> repo = make_patch_repository();
  return repo;
}

}  // namespace vantrell
