#pragma once

#include <cstdint>
#include <vector>

#include "tests/kernels/pixel_fixture.h"
#include "tests/support/device_fixture.h"

namespace vantrell::testing {

// PoCL tests of effect kernels made as K(queue, state, source, destination, wait).
class StateKernelDeviceTest : public DeviceTest {
 protected:
  // The destination's pixels after K ran over the pixels (w × h) into a separate texture.
  template <class K, class State>
  std::vector<float> run(const State& state, const std::vector<float>& pixels,
                         std::uint64_t w = kRampWidth, std::uint64_t h = kRampHeight) const {
    const Texture source = texture(w, h, pixels);
    const Texture destination = blank(w, h);
    K(queue(), state, source, destination, true).process();
    return read(destination);
  }
};

}  // namespace vantrell::testing
