#pragma once

namespace vantrell::ofx {

// Installs the maker of every context class the tool table knows, process-wide.
void install_context_makers();

}  // namespace vantrell::ofx
