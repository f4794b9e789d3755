#pragma once

#include "ofx/contexts/preset_table.h"

namespace vantrell::ofx {

// The halation tool, a PresetContext over this table: its presets, or under "custom" the
// thresholds kept in order, smoothness, diffusion, hue, blue compensation (only with bit 0x400)
// and impact; amplify over a preset's record, the mask mode and Enabled, which greys out the
// mask mode.
const PresetTable& halation_table();

}  // namespace vantrell::ofx
