#pragma once

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The monitor colours tool, a TableContext over this table: the false-colour and clipping
// views, which a user's switching of either keeps exclusive.
const ParamTable& monitor_colors_table();

}  // namespace vantrell::ofx
