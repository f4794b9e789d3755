/*
 * Shared helpers for the profile file tests: repeatable keys, small LUT images that can be told
 * apart by a tag, and plain file access for preparing inputs and inspecting results.
 */
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "src/profile_files/payload_seal.h"
#include "src/profile_files/profile_document.h"
#include "src/profile_files/xmp_packet.h"
#include "tests/support/sql_fixture.h"
#include "tests/support/temp_folder.h"
#include "src/profile_files/writer/lut_image.h"
#include "src/profile_files/writer/profile_writer.h"

namespace vantrell::testing {

// Bytes step by 13 from the seed and wrap at 256: seed 1 gives 1, 14, 27 and so on. Two different
// seeds differ in every byte.
inline Bytes test_key(std::uint8_t seed) {
  Bytes key(profile_files::kPayloadKeySize);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(seed + 13 * i);
  return key;
}

// A LUT image that differs for each tag: an identity cube with its first entry set apart.
inline Bytes lut_image(int tag, std::uint32_t level = 2) {
  auto cube = profile_writer::identity_cube(level);
  // Tags 0 to 63 stay distinct, for example tag 16 stores red 0.25. From 64 on the value reaches
  // 1.0 and saturates in 16 bits, so such images would be equal.
  cube.entries[0] = {static_cast<float>(tag) / 64.0f, 0.25f, 0.5f};
  return profile_writer::encode_lut_image(cube);
}

inline std::vector<Bytes> lut_images(int count, int first_tag = 0) {
  std::vector<Bytes> images;
  for (int i = 0; i < count; ++i) images.push_back(lut_image(first_tag + i));
  return images;
}

inline void write_bytes(const std::string& path, const Bytes& bytes) {
  // The stream is a temporary, so the file is flushed and closed before the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline unsigned mode_of(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

}  // namespace vantrell::testing
