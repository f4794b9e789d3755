#pragma once

#include "ofx/contexts/preset_table.h"

namespace vantrell::ofx {

// The bloom tool, a PresetContext over this table: its presets, or eight sliders under
// "custom"; a preset's record with the amplify slider, the mask view and the Enabled switch
// over it.
const PresetTable& bloom_table();

}  // namespace vantrell::ofx
