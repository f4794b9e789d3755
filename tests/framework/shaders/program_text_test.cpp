/*
 * Compares the assembled OpenCL program text and the shared header text with the shader folders on
 * disk. It relies on the marker line that precedes a file's text, which names the folder and file.
 * As the names come from a directory listing, a newly added shader file is checked without a
 * change here.
 */
#include "framework/shaders/program_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace vantrell::opencl {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> files(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  const std::string root = std::string(VANTRELL_SHADER_ROOT) + "/" + folder;
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.path().extension() == extension) {
      names.push_back(folder + "/" + entry.path().filename().string());
    }
  }
  // A directory iterator gives no fixed order, and the order test below needs names sorted as the
  // program text has them.
  std::sort(names.begin(), names.end());
  return names;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // Moving on by one character also counts overlapping matches: "aa" occurs twice in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Lines that are the preprocessor directive `word` followed by `rest`, blanks ignored.
std::size_t directives(const std::string& text, const std::string& word, const std::string& rest) {
  std::istringstream lines(text);
  std::size_t n = 0;
  for (std::string line; std::getline(lines, line);) {
    std::string packed;
    for (char c : line) {
      if (c != ' ' && c != '\t') packed += c;
    }
    // The line is compared without blanks, so `#  include "x.h"` becomes `#include"x.h"` and
    // matches a rest of one quote, while an include with angle brackets does not. The comparison
    // adds 0 or 1.
    n += packed.rfind("#" + word + rest, 0) == 0;
  }
  return n;
}

TEST(ProgramText, EveryProgramFileInNameOrderWithIncludesResolvedOnce) {
  const std::string& text = program_source();
  std::size_t last = 0;
  for (const auto& name : files("opencl", ".cl")) {
    const auto at = text.find("// ---- " + name + "\n");
    ASSERT_NE(at, std::string::npos) << name;
    // The first marker may stand at position 0, which is also the starting value of last, so
    // equality has to pass.
    EXPECT_GE(at, last) << name << " out of order";
    last = at;
  }
  for (const auto& name : files("shared", ".h")) {
    // A shared header that no program includes may be absent, so zero is accepted here. The text
    // of all shared headers is held to exactly one in the next test.
    EXPECT_LE(count(text, "// ---- " + name + "\n"), 1u) << name;
  }
  EXPECT_EQ(count(text, "// ---- shared/portable.h\n"), 1u);
  EXPECT_EQ(directives(text, "include", "\""), 0u);
  EXPECT_EQ(directives(text, "pragma", "once"), 0u);
  EXPECT_NE(text.find("__kernel void kernel_vantrell_pass("), std::string::npos);
}

TEST(ProgramText, SharedTextHoldsEverySharedHeaderOnce) {
  const std::string& text = shared_headers_source();
  for (const auto& name : files("shared", ".h")) {
    EXPECT_EQ(count(text, "// ---- " + name + "\n"), 1u) << name;
  }
  EXPECT_EQ(text.find("__kernel"), std::string::npos);
}

}  // namespace
}  // namespace vantrell::opencl
