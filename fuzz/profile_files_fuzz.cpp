// Profile files. Mode 0 and 1: the bytes as a .mlut or .clut file; a read gives 604 "<kind> xmp
// file <path> could not be parsed", or the kind's count of payloads (one LUT at least, exactly
// one for a .clut), and the side-file cache, a second read through it and a read that bypasses
// it all agree. Mode 2: the bytes as a PNG image whose XMP fields, when they read, write and read
// back equal. Mode 3: the bytes as a property text; a time that parses formats back to the same
// text, a float that parses is finite and an integer agrees with the 64-bit parser.

#include <cmath>
#include <filesystem>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "fuzz/fuzz_target.h"
#include "src/profile_files/payload_seal.h"
#include "src/profile_files/profile_file.h"
#include "src/profile_files/profile_properties.h"
#include "src/profile_files/xmp_packet.h"
#include "src/profile_files/writer/lut_image.h"
#include "src/profile_files/writer/profile_writer.h"

namespace vantrell::fuzz {
namespace {

VANTRELL_FUZZ_TARGET(profile_files);

using profile_files::FileKind;

const Bytes& key() {
  static const Bytes bytes = [] {
    Bytes k(profile_files::kPayloadKeySize);
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::uint8_t>(1 + 13 * i);
    return k;
  }();
  return bytes;
}

Bytes one_pixel_png() {
  Bytes png;
  cv::imencode(".png", cv::Mat(1, 1, CV_8UC3, cv::Scalar(128, 128, 128)), png);
  return png;
}

void check_file(FileKind kind, Input bytes) {
  const std::string path = write_scratch("profile." + std::string(kind.tag), bytes);
  const std::string cache = scratch_folder() + "/cache";
  std::filesystem::remove_all(cache);
  const auto fresh = profile_files::read_profile_file(kind, path, key(), cache, true);
  if (!fresh) {
    const std::string parsed = std::string(kind.tag) + " xmp file " + path + " could not be parsed";
    FUZZ_CHECK(fresh.error().value() == 604 && fresh.error().message() == parsed, fresh.error().message());
    return;
  }
  const std::size_t count = fresh->payload.size();
  FUZZ_CHECK(kind.single_payload ? count == 1 : count >= 1, "payload count " + std::to_string(count));
  const auto cached = profile_files::read_profile_file(kind, path, key(), cache, false);
  const auto bypassed = profile_files::read_profile_file(kind, path, key(), "", true);
  FUZZ_CHECK(cached && bypassed, "a second read failed");
  FUZZ_CHECK(cached->properties == fresh->properties && cached->payload == fresh->payload,
             "the cache disagrees with a fresh read");
  FUZZ_CHECK(bypassed->properties == fresh->properties && bypassed->payload == fresh->payload,
             "reads disagree");
}

void check_xmp(Input png) {
  const auto fields = profile_files::read_xmp_fields(png);
  if (!fields) return;
  Bytes written;
  try {
    written = profile_files::write_xmp_fields(one_pixel_png(), *fields);
  } catch (const std::invalid_argument&) {
    return;  // a text the writer refuses, such as one that begins with "type="
  }
  const auto again = profile_files::read_xmp_fields(written);
  FUZZ_CHECK(again && again->properties == fields->properties && again->payloads == fields->payloads,
             "XMP fields read back different");
}

void check_property(const std::string& text) {
  if (const auto seconds = profile_files::parse_utc_time(text)) {
    const std::string formatted = profile_files::format_utc_time(*seconds);
    FUZZ_CHECK(formatted == text || formatted == text + "Z", text + " read as " + formatted);
  }
  if (const auto value = profile_files::parse_float(text)) FUZZ_CHECK(std::isfinite(*value), text);
  if (const auto value = profile_files::parse_int32(text)) {
    FUZZ_CHECK(profile_files::parse_integer(text) == std::int64_t(*value), text);
  }
}

void profile_files_one(Input input) {
  if (input.empty()) return;
  switch (input[0] % 4) {
    case 0: return check_file(profile_files::kMlutKind, input.subspan(1));
    case 1: return check_file(profile_files::kClutKind, input.subspan(1));
    case 2: return check_xmp(input.subspan(1));
    default: return check_property(text_of(input.subspan(1)));
  }
}

Seeds profile_files_seeds() {
  const auto lut = [](float tag) {
    auto cube = profile_writer::identity_cube(2);
    cube.entries[0] = {tag, 0.25f, 0.5f};
    return profile_writer::encode_lut_image(cube);
  };
  const XmpProperties properties{{"nsid", "film"}, {"nsrevision", "7"}, {"datetime", "2024-02-29T12:30:00Z"}};
  Seeds seeds{
      bytes_of(profile_writer::make_mlut_bytes(properties, {lut(0.0f), lut(0.5f)}, key()), 0),
      bytes_of(profile_writer::make_clut_bytes({{"nsvendor", "arri"}}, lut(0.25f), key()), 1),
      bytes_of(profile_files::write_xmp_fields(one_pixel_png(), {properties, {"c2VhbGVk"}}), 2),
  };
  for (const char* text : {"2024-02-29T12:30:00Z", "1970-01-02T00:00:00", "0.75", "-2e-1", "-12"}) {
    seeds.push_back(bytes_of(std::string_view(text), 3));
  }
  return seeds;
}

}  // namespace
}  // namespace vantrell::fuzz
