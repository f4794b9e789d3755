#pragma once

#include "ofx/contexts/param_table.h"

namespace vantrell::ofx {

// The output tool, a TableContext over this table: the global impact of the whole emulation;
// "Disable All Tools" leaves it.
const ParamTable& output_table();

}  // namespace vantrell::ofx
