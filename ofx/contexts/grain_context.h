#pragma once

#include "ofx/contexts/preset_table.h"

namespace vantrell::ofx {

// The film grain tool, a PresetContext over this table: its presets, or the sliders and
// choices under "custom"; a preset's record with the amount and the Enabled switch over it.
const PresetTable& grain_table();

}  // namespace vantrell::ofx
