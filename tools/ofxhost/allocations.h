#pragma once

#include <cstddef>

namespace vantrell::ofxhost {

// Memory handed to the plug-in by the memory suite and the image-memory calls. A release
// or lookup of anything else answers false.
void* host_allocate(size_t bytes);
bool host_release(void* data);
bool host_owns(void* data);

}  // namespace vantrell::ofxhost
