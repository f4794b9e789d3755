#pragma once

// One fuzz target per reader of outside input. Each *_fuzz.cpp registers its target: a
// function that feeds one input to the reader and checks the reader's contract with
// FUZZ_CHECK, and the seed inputs, made with the project's own writers. The libFuzzer build
// (fuzz_main.cpp) runs the one target linked in; the replay test (tests/fuzz/) runs every
// target over its seeds and over the inputs kept in tests/data/fuzz/<target>/.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrell::fuzz {

using Input = std::span<const std::uint8_t>;
using Seeds = std::vector<std::vector<std::uint8_t>>;

struct Target {
  const char* name;
  void (*one)(Input input);
  Seeds (*seeds)();
};

// The registered targets, in registration order.
std::vector<Target>& targets();
bool register_target(const Target& target);

// A broken contract: the fuzz build prints it and aborts, the replay test throws.
[[noreturn]] void contract_failure(const char* expression, const char* file, int line,
                                   const std::string& detail);

// A folder of this process's own for files the targets write, removed at exit.
const std::string& scratch_folder();

// The bytes written to a file of that name in the scratch folder; its path.
std::string write_scratch(const std::string& name, Input bytes);

// The input's bytes as text.
inline std::string text_of(Input input) {
  return std::string(reinterpret_cast<const char*>(input.data()), input.size());
}

// A seed: the mode byte, then the text or bytes.
inline std::vector<std::uint8_t> bytes_of(std::string_view text, std::uint8_t mode) {
  std::vector<std::uint8_t> bytes{mode};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

inline std::vector<std::uint8_t> bytes_of(Input bytes, std::uint8_t mode) {
  std::vector<std::uint8_t> out{mode};
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

}  // namespace vantrell::fuzz

#define FUZZ_CHECK(condition, detail)                                                      \
  ((condition) ? void(0)                                                                   \
               : ::vantrell::fuzz::contract_failure(#condition, __FILE__, __LINE__, (detail)))

// Declares the target's two functions, <name>_one and <name>_seeds, and registers them.
#define VANTRELL_FUZZ_TARGET(name)                                                         \
  static void name##_one(::vantrell::fuzz::Input input);                                   \
  static ::vantrell::fuzz::Seeds name##_seeds();                                           \
  [[maybe_unused]] static const bool name##_registered =                                   \
      ::vantrell::fuzz::register_target({#name, name##_one, name##_seeds})
