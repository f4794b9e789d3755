#pragma once

#include "ofx/contexts/preset_table.h"

namespace vantrell::ofx {

// The film breath tool, a PresetContext over this table: its presets, or under "custom" the
// period and the exposure, tonal contrast and colour breath; the total impact over a preset's
// record, and the Enabled switch.
const PresetTable& film_breath_table();

}  // namespace vantrell::ofx
