#pragma once

#include <cstdint>
#include <vector>

#include "tests/kernels/pixel_fixture.h"
#include "tests/support/device_fixture.h"

namespace vantrell::testing {

// PoCL tests of kernels made by a callback.
class KernelRunDeviceTest : public DeviceTest {
 protected:
  // The destination's pixels after the kernel make(source, destination) ran over the pixels
  // (w × h) into a separate texture.
  template <class Make>
  std::vector<float> run(const std::vector<float>& pixels, std::uint64_t w, std::uint64_t h,
                         Make make) const {
    const Texture source = texture(w, h, pixels);
    const Texture destination = blank(w, h);
    make(source, destination).process();
    return read(destination);
  }
};

}  // namespace vantrell::testing
