/*
 * Indexes the compiled-in gates by a hash of their id and serves lookups and kind-filtered lists
 * from one shared instance. Loading fills the key list and the map together, because the map sorts
 * by hash and only the list keeps catalogue order.
 */
#include "resources/gate_repository.h"

#include "common/hash.h"
#include "resources/gate_catalogue.h"
#include "resources/keyed_list.h"

namespace vantrell {
namespace impl {

void gate_repo_impl::load() {
  // Both are emptied first, so a repeated load does not list keys twice.
  ids.clear();
  gates.clear();
  for (const OverscanBundleDefinition& gate : gate_catalogue()) {
    const std::uint64_t key = fnv1a64(gate.id);
    // Copies the definition, but its image lists are pointers, so the image data stays shared with
    // the catalogue.
    gates[key] = std::make_shared<OverscanBundleDefinition>(gate);
    ids.push_back(key);
  }
}

std::shared_ptr<OverscanBundleDefinition> gate_repo_impl::find(std::uint64_t key) const {
  return find_entry(gates, key);
}

std::vector<std::uint64_t> gate_repo_impl::list(const std::vector<std::int32_t>& kinds) const {
  return list_by_kinds(ids, gates, kinds, [](const OverscanBundleDefinition& g) { return g.kinds; });
}

}  // namespace impl

std::shared_ptr<impl::gate_repo_impl> make_gate_repository() {
  auto repo = std::make_shared<impl::gate_repo_impl>();
  repo->load();
  return repo;
}

std::shared_ptr<impl::gate_repo_impl> get_gate_repo() {
  // A build that throws is tried again by the next call.
  static const std::shared_ptr<impl::gate_repo_impl> repo = make_gate_repository();
  return repo;
}

std::shared_ptr<OverscanBundleDefinition> find_gate_by_name(const std::string& id) {
  return get_gate_repo()->find(fnv1a64(id));
}

std::uint64_t default_gate_id_hash() { return fnv1a64("film_gates_academy_super_35mm_137"); }

}  // namespace vantrell
