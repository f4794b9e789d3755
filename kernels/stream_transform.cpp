/*
 * Binds a stream space's colour table and transfer parameters to the kernel for one direction.
 * setup asks stream_lut_cache for the table first and throws before it binds anything if none
 * comes back; args then supplies the remaining values. The cache picks a table reference, builds a
 * key from it and the space, and loads a texture when the key is new.
 */
#include "kernels/stream_transform.h"

#include <cmath>
#include <stdexcept>

#include "gpu/clut.h"
#include "gpu/arg_list.h"
#include "gpu/texture_holder.h"

namespace vantrell {

// setup hands these records over whole, so a changed field or padding must stop the build here.
static_assert(sizeof(VNTR_GammaParameters) == 28);
static_assert(sizeof(VNTR_LogParameters) == 44);

StreamTransform::StreamTransform(QueueHandle queue, Texture source, Texture destination,
                                 const StreamSpace& space, std::int32_t direction, float impact,
                                 bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      space_(space),
      direction_(direction),
      impact_(impact) {}

StreamTransform::~StreamTransform() = default;

void StreamTransform::setup(CommandEncoder& encoder) {
  const Texture table = impl::stream_lut_cache::instance().get(get_command_queue(), space_,
                                                                direction_);
  if (!table) {
    throw std::runtime_error(std::string(kName) + ": the colour table of \"" + space_.id +
                             "\" could not be loaded");
  }
  const Args a = args(space_, direction_, impact_);
  // The calls follow the kernel's argument order, from the table at 2 to the impact at 11, so a
  // call moved or left out shifts the ones after it.
  ArgList(encoder, 2)
      .texture(*table)
      .record(a.gamma)
      .record(a.log)
      .matrix4(a.forward_matrix)
      .matrix4(a.inverse_matrix)
      .i32(a.direction)
      .flag(a.table_enabled)
      .flag(a.transfer_enabled)
      .flag(a.aces_cct)
      .f32(a.impact);
}

StreamTransform::Args StreamTransform::args(const StreamSpace& space, std::int32_t direction,
                                            float impact) {
  const auto& function = space.transform_func;
  const auto& tables = space.transform_lut;
  const bool table_enabled = direction == VNTR_Forward && !tables.is_identity
                                 ? tables.forward.enabled != 0
                                 : tables.inverse.enabled != 0;
  // The values follow the field order of Args. Three neighbouring fields are bool, so swapping
  // them would still compile.
  return {function.cs_params.gamma, function.cs_params.log, function.cs_forward_matrix,
          function.cs_inverse_matrix, direction,   table_enabled,
          !function.is_identity,    space.id == kAcesCctId,  impact};
}

namespace impl {
namespace {

// A table reference that can become a texture.
bool loadable(const VNTR_LutParameters& table) {
  return table.data && table.size > 0 && table.channels == 4;
}

const VNTR_LutParameters& chosen_table(const StreamSpace& space, std::int32_t direction) {
  // Stands in when the wanted direction has no enabled table, so the kernel still has a texture to
  // bind. It is static because the function returns a reference.
  static const VNTR_LutParameters identity{};
  const auto& tables = space.transform_lut;
  if (direction == VNTR_Inverse && tables.inverse.enabled) return tables.inverse;
  if (direction == VNTR_Forward && tables.forward.enabled) return tables.forward;
  return identity;
}

// Turns a base into a whole number of hundredths for exact key comparison, dropping the rest:
// 2.718 and 2.719 both give 271.
std::int64_t scaled(float base) { return static_cast<std::int64_t>(std::trunc(base * 100.0f)); }

}  // namespace

stream_lut_cache& stream_lut_cache::instance() {
  static stream_lut_cache cache;
  return cache;
}

Texture stream_lut_cache::get(QueueHandle queue, const StreamSpace& space,
                              std::int32_t direction) {
  const VNTR_LutParameters& table = chosen_table(space, direction);
  const auto& params = space.transform_func.cs_params;
  // The table's entries count by address, size and channels, not by content, so entries changed in
  // place would still find the earlier texture.
  Key key{reinterpret_cast<std::uintptr_t>(queue),
          space.id,
          direction,
          static_cast<std::int32_t>(space.type),
          space.expandable,
          params.log.enabled != 0,
          params.gamma.enabled != 0,
          scaled(params.log.base),
          scaled(params.gamma.base),
          reinterpret_cast<std::uintptr_t>(table.data),
          table.size,
          table.channels};
  std::lock_guard lock(mutex_);
  if (const auto it = tables_.find(key); it != tables_.end()) return it->second;
  if (!loadable(table)) return {};
  CLutCubeInput cube(queue);
  // A true result means the load failed. Nothing is remembered, so the next call with this key
  // tries again.
  if (cube.load(table.data, table.size)) return {};
  Texture texture = cube.get_texture();
  tables_.emplace(std::move(key), texture);
  return texture;
}

std::size_t stream_lut_cache::size() const {
  std::lock_guard lock(mutex_);
  return tables_.size();
}

}  // namespace impl
}  // namespace vantrell
