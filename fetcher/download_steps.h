#pragma once

namespace vantrell::platform::fetcher {

class state;

// Enters the fetch (5 to 7), verify (8 to 10) and bundle (11) steps in the state's step
// table.
void install_download_steps(state& s);

}  // namespace vantrell::platform::fetcher
