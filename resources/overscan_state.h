#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "state/ranged_value.h"
#include "state/serial.h"

namespace vantrell::states {

// Settings of the overscan tool: which gate and shape frame the picture, how the gate is
// zoomed, shifted, blurred and exposed, the perforations and how the film lies.
struct OverscanFields {
  bool include = true;  // not written
  bool enabled = false;
  std::string id = "film_gates_academy_super_35mm_137";
  std::string gate_shape_id = "film_gate_neat_normal";
  RangedValue scale{0.0f, 0.0f, 100.0f, 1.0f, 2.0f};
  RangedValue gate_defocus{0.0f, 0.0f, 100.0f, 0.0f, 25.0f};
  RangedValue lens_zoom{100.0f, 0.0f, 100.0f, 1.0f, 0.5f};
  RangedValue offset_x{0.0f, -100.0f, 100.0f, -0.5f, 0.5f};
  RangedValue offset_y{0.0f, -100.0f, 100.0f, -0.5f, 0.5f};
  float exposure = 0.0f;
  bool static_gate = true;
  std::int32_t perforation_mode = 0;  // perforation_mode_values
  std::int32_t film_orientation = 0;  // film_orientation_values
  bool flip = false;
};

// The settings with the lock that guards copying them.
struct Overscan : OverscanFields {
  // Never copied, compared or written.
  mutable std::recursive_mutex lock;

  // The defaults; the gate id is confirmed against the gate repository, so the first
  // default record builds it.
  Overscan();
  // The defaults without the repository, then the source's fields.
  Overscan(const Overscan& other);
  // Copies the fields, holding both records' locks.
  Overscan& operator=(const Overscan& other);

  void save(OutputArchive& ar, std::uint32_t version) const;

  // Equal settings as the gate image cache sees them: the ids, the values of the ranged
  // values (within 1e-5), the exposure (within 0.001) and the switches; `include`,
  // `enabled` and the ranges are not compared.
  friend bool operator==(const Overscan& a, const Overscan& b);

 private:
  struct NoRepository {};
  explicit Overscan(NoRepository) {}
};

}  // namespace vantrell::states

CEREAL_CLASS_VERSION(vantrell::states::Overscan, 2)
