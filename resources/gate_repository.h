#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "resources/gate_definition.h"

namespace vantrell {
namespace impl {

// The gate definitions keyed by the FNV-1a hash of their ids. Read-only once loaded, so
// any thread may read it without a lock.
struct gate_repo_impl {
  std::vector<std::uint64_t> ids;  // catalogue order
  std::map<std::uint64_t, std::shared_ptr<OverscanBundleDefinition>> gates;

  // Fills the repository with one shared copy of each catalogue gate.
  void load();
  // The gate under `key`, or empty.
  std::shared_ptr<OverscanBundleDefinition> find(std::uint64_t key) const;
  // With an empty filter every key in catalogue order; otherwise each key once for every
  // filter entry the gate's kinds contain.
  std::vector<std::uint64_t> list(const std::vector<std::int32_t>& kinds) const;
};

}  // namespace impl

std::shared_ptr<impl::gate_repo_impl> make_gate_repository();
// The process-wide repository, built on the first call.
std::shared_ptr<impl::gate_repo_impl> get_gate_repo();
// The gate with this id (matched exactly) in the process-wide repository, or empty.
std::shared_ptr<OverscanBundleDefinition> find_gate_by_name(const std::string& id);
// The key of the default gate, "film_gates_academy_super_35mm_137".
std::uint64_t default_gate_id_hash();

}  // namespace vantrell
