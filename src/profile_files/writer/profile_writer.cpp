/*
 * Builds profile files in memory and puts them on disk in two separate steps. Both public builders
 * pass a file-kind constant to make_bytes, which seals each LUT image and embeds the results, with
 * the properties, in the XMP packet of a one-pixel PNG. write_profile_file then stores the bytes
 * it is given without looking at their content.
 */
#include "src/profile_files/writer/profile_writer.h"

#include <stdexcept>
#include <string_view>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "common/private_files.h"
#include "src/profile_files/payload_seal.h"
#include "src/profile_files/profile_file.h"
#include "src/profile_files/xmp_packet.h"

namespace vantrell::profile_writer {
namespace {

// The image a viewer shows for a profile file: one grey pixel. The content is in the XMP.
Bytes carrier_image() {
  const cv::Mat pixel(1, 1, CV_8UC3, cv::Scalar(128, 128, 128));
  std::vector<std::uint8_t> png;
  if (!cv::imencode(".png", pixel, png)) throw std::runtime_error("the carrier image could not be encoded");
  return png;
}

Bytes make_bytes(profile_files::FileKind kind, const XmpProperties& properties,
                 const std::vector<Bytes>& lut_images, const Bytes& key) {
  // Checked before the loop, so a bad key is refused even when the image list is empty and nothing
  // gets sealed.
  if (key.size() != profile_files::kPayloadKeySize) throw std::invalid_argument("the payload key must be 32 bytes");
  profile_files::XmpFields fields{properties, {}};
  const auto count = static_cast<std::uint32_t>(lut_images.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    // The kind's tag, the index and the total go into the sealing call with the image, so the
    // second of three images is sealed with index 1 and count 3.
    fields.payloads.push_back(profile_files::seal_payload(key, {kind.tag, i, count}, lut_images[i]));
  }
  return profile_files::write_xmp_fields(carrier_image(), fields);
}

}  // namespace

Bytes make_clut_bytes(const XmpProperties& properties, const Bytes& lut_image, const Bytes& key) {
  return make_bytes(profile_files::kClutKind, properties, {lut_image}, key);
}

Bytes make_mlut_bytes(const XmpProperties& properties, const std::vector<Bytes>& lut_images,
                      const Bytes& key) {
  return make_bytes(profile_files::kMlutKind, properties, lut_images, key);
}

void write_profile_file(const std::string& path, const Bytes& bytes) {
  // Profile files are not secret: readable by everyone who can reach the folder.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (Error e = write_file_atomically(path, text, 0644)) throw std::runtime_error(e.message());
}

}  // namespace vantrell::profile_writer
