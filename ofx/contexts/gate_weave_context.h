#pragma once

#include "ofx/contexts/preset_table.h"

namespace vantrell::ofx {

// The gate weave tool, a PresetContext over this table: its presets, or under "custom" the
// period, the auto zoom and the horizontal, vertical and rotation weave; the total impact over
// a preset's record, and the Enabled switch.
const PresetTable& gate_weave_table();

}  // namespace vantrell::ofx
