#pragma once

#include <vector>

#include "resources/gate_definition.h"
#include "resources/patch_state.h"

namespace vantrell {

// The seven compiled-in film gates, in catalogue order (Super 8mm to Ultra Panavision
// 65mm); built on first use, read-only afterwards.
const std::vector<OverscanBundleDefinition>& gate_catalogue();

// The perforation record of every film format, the unused Polaroid base last.
const std::vector<states::PatchState>& perforation_records();

}  // namespace vantrell
