/*
 * Builds, copies, writes and compares the overscan settings. Default construction consults the
 * gate repository, while copying starts from the plain field defaults and then assigns under both
 * locks. Saving depends on the class version, and comparison ignores small float differences.
 */
#include "resources/overscan_state.h"

#include <cmath>

#include <cereal/archives/json.hpp>
#include <cereal/types/string.hpp>

#include "resources/gate_repository.h"

namespace vantrell::states {

using cereal::make_nvp;

Overscan::Overscan() {
  // An unknown default gate leaves the id from OverscanFields in place.
  if (const auto gate = get_gate_repo()->find(default_gate_id_hash())) id = gate->id;
}

Overscan::Overscan(const Overscan& other) : Overscan(NoRepository{}) { *this = other; }

Overscan& Overscan::operator=(const Overscan& other) {
  // Locking both at once avoids deadlock when two threads assign in opposite directions;
  // self-assignment locks one mutex twice, which a recursive mutex permits.
  const std::scoped_lock both(lock, other.lock);
  OverscanFields::operator=(other);
  return *this;
}

void Overscan::save(OutputArchive& ar, std::uint32_t version) const {
  ar(make_nvp("enabled", enabled), make_nvp("id", id), make_nvp("gate_shape_id", gate_shape_id),
     make_nvp("scale", scale), make_nvp("gate_defocus", gate_defocus),
     make_nvp("exposure", exposure), make_nvp("static_gate", static_gate),
     make_nvp("perforation_mode", perforation_mode), make_nvp("flip", flip));
  // Version 1 output ends before these four fields.
  if (version >= 2) {
    ar(make_nvp("lens_zoom", lens_zoom), make_nvp("offset_x", offset_x),
       make_nvp("offset_y", offset_y), make_nvp("film_orientation", film_orientation));
  }
}

bool operator==(const Overscan& a, const Overscan& b) {
  // The bound is strict: exposures 0.5 and 0.5004 match, 0.5 and 0.502 do not.
  const auto near = [](float x, float y, float tolerance) { return std::abs(x - y) < tolerance; };
  return a.id == b.id && a.gate_shape_id == b.gate_shape_id &&
         near(a.scale.value, b.scale.value, 1e-5f) &&
         near(a.gate_defocus.value, b.gate_defocus.value, 1e-5f) &&
         near(a.lens_zoom.value, b.lens_zoom.value, 1e-5f) &&
         near(a.offset_x.value, b.offset_x.value, 1e-5f) &&
         near(a.offset_y.value, b.offset_y.value, 1e-5f) &&
         near(a.exposure, b.exposure, 0.001f) && a.static_gate == b.static_gate &&
         a.perforation_mode == b.perforation_mode && a.film_orientation == b.film_orientation &&
         a.flip == b.flip;
}

}  // namespace vantrell::states
