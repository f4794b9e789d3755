#pragma once

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The colour checker tool, a TableContext over this table: the chart and its switch, which
// "Disable All Tools" leaves.
const ParamTable& color_checker_table();

}  // namespace vantrell::ofx
