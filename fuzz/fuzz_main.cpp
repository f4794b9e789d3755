// The libFuzzer entry points of a target binary, which links exactly one target. With
// VANTRELL_FUZZ_SEEDS_TO=FOLDER in the environment the binary writes its seeds there and exits.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/fuzz_target.h"

namespace vantrell::fuzz {

void contract_failure(const char* expression, const char* file, int line, const std::string& detail) {
  std::fprintf(stderr, "contract broken: %s at %s:%d: %s\n", expression, file, line, detail.c_str());
  std::abort();
}

}  // namespace vantrell::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* folder = std::getenv("VANTRELL_FUZZ_SEEDS_TO");
  if (!folder) return 0;
  int index = 0;
  for (const auto& seed : vantrell::fuzz::targets().front().seeds()) {
    std::ofstream(std::string(folder) + "/seed-" + std::to_string(index++), std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
  }
  std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vantrell::fuzz::targets().front().one(vantrell::fuzz::Input(data, size));
  return 0;
}
