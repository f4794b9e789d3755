#pragma once

#include "src/profile_files/profile_document.h"

namespace vantrell {

// The process-wide profile payload key that the profile kernels hand to the profile caches.
// Set once when the plug-in is loaded; empty until then, which makes every profile read fail
// with the reader's own error.
Bytes profile_payload_key();
void set_profile_payload_key(Bytes key);

}  // namespace vantrell
