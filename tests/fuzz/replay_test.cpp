// Runs every fuzz target over its seeds and over every input kept in tests/data/fuzz/<target>/
// (each one broke its reader once), with the targets' own contract checks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fuzz/fuzz_target.h"

namespace vantrell::fuzz {

// It derives from a standard exception so that the catch in replay receives it along with the
// errors a reader throws.
struct ContractFailure : std::logic_error {
  using std::logic_error::logic_error;
};

// This stands outside the unnamed namespace so that code in other translation units can link to
// it. Throwing, instead of ending the process, lets the remaining inputs run after one fails.
void contract_failure(const char* expression, const char* file, int line, const std::string& detail) {
  throw ContractFailure(std::string(expression) + " at " + file + ":" + std::to_string(line) + ": " + detail);
}

namespace {

namespace fs = std::filesystem;

const fs::path kInputs = fs::path(VANTRELL_TEST_DATA) / "fuzz";

// A thrown exception becomes a recorded failure that names the target and the input, and the
// caller's loop goes on. A crash is not caught and still ends the test program.
void replay(const Target& target, Input input, const std::string& what) {
  try {
    target.one(input);
  } catch (const std::exception& e) {
    ADD_FAILURE() << target.name << ", " << what << ": " << e.what();
  }
}

std::vector<std::string> names() {
  std::vector<std::string> out;
  for (const Target& target : targets()) out.push_back(target.name);
  return out;
}

TEST(FuzzReplay, EveryTargetHoldsOnItsSeeds) {
  for (const Target& target : targets()) {
    const Seeds seeds = target.seeds();
    // A target without seeds would otherwise pass without having run at all.
    EXPECT_FALSE(seeds.empty()) << target.name;
    for (std::size_t i = 0; i < seeds.size(); ++i) replay(target, seeds[i], "seed " + std::to_string(i));
  }
}

TEST(FuzzReplay, EveryKeptInputHoldsItsTargetsContract) {
  // The list must match in full, in whatever order, so adding or removing a target means changing
  // it here too.
  ASSERT_THAT(names(), ::testing::UnorderedElementsAre("texture_input", "state_records", "profile_info",
                                                      "references", "key_text", "profile_files",
                                                      "stores", "service_replies", "bundle_archive"));
  std::size_t replayed = 0;
  for (const auto& folder : fs::directory_iterator(kInputs)) {
    // The begin and end iterators come from separate calls, which works as long as targets returns
    // a reference to one lasting container.
    const auto target = std::find_if(targets().begin(), targets().end(), [&](const Target& t) {
      return folder.path().filename() == t.name;
    });
    // A folder whose name fits no target stops the test, since its inputs would go unread; it also
    // guards the dereference below.
    ASSERT_NE(target, targets().end()) << "no target for " << folder.path();
    for (const auto& file : fs::directory_iterator(folder)) {
      std::ifstream in(file.path(), std::ios::binary);
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      replay(*target, bytes, file.path().filename().string());
      ++replayed;
    }
  }
  // Folders without files would leave the loops with nothing to do and the test would pass.
  EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace vantrell::fuzz
