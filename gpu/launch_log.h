#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gpu/backend.h"

namespace vantrell {

// One device function launch: its name, its size and the byte length of each texture and
// buffer argument, in binding order.
struct LaunchRecord {
  std::string function;
  LaunchSize size;
  std::vector<std::uint64_t> memory_lengths;
};

// The launches of the process while it is on (off by default). Every launch passes through
// `Function::execute`, which feeds it; safe from several threads.
namespace launch_log {

void set_enabled(bool enabled);
bool enabled();
void clear();
// The launches recorded since the last clear, in order.
std::vector<LaunchRecord> records();

// Runs `encode` and, while the log is on, records the launch it describes.
LaunchSize encode_logged(const std::string& function, const EncoderCallback& encode,
                         CommandEncoder& encoder);

}  // namespace launch_log
}  // namespace vantrell
