/*
 * Maps a control value linearly onto its out range, without clamping.
 */
#include "state/ranged_value.h"

namespace vantrell {

float RangedValue::map(const RangedValue& r, bool reverse) {
  // The two bounds must differ, since their difference is the divisor. Falling bounds work: 75 in
  // 100 to 0 gives 0.25.
  const float f = reverse ? (r.in_max - r.value) / (r.in_max - r.in_min)
                          : (r.value - r.in_min) / (r.in_max - r.in_min);
  return r.out_min + (r.out_max - r.out_min) * f;
}

}  // namespace vantrell
