#pragma once

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The blur tool, a TableContext over this table: three channel radii that a user's edit keeps
// equal while ganged; "Disable All Tools" leaves it.
const ParamTable& blur_table();

}  // namespace vantrell::ofx
