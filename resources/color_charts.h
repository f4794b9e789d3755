#pragma once

#include <cstddef>
#include <vector>

#include "common/vector_types.h"

namespace vantrell {

// A colour chart's reference colours as CIE L*a*b* (x L*, y a*, z b*): rows from the top,
// patches left to right within a row.
using Chart = std::vector<std::vector<math::float3>>;

extern const Chart color_checker_sg140;  // 10 rows of 14, framed by neutral patches
extern const Chart color_checker_sg96;   // 8 rows of 12
extern const Chart color_checker_cc24;   // 4 rows of 6

// The chart of a colour-chart label index (color_checker_names): 0 SG140, 1 SG96, 2 CC24.
const Chart& color_checker(std::size_t index);

}  // namespace vantrell
