#pragma once

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The film compression tool, a TableContext over this table: impact, white point, tonal
// range and colour density.
const ParamTable& film_compression_table();

}  // namespace vantrell::ofx
