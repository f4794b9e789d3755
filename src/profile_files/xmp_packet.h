#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "src/profile_files/profile_document.h"

namespace vantrell::profile_files {

// The XMP namespace of profile files, with its prefix.
inline constexpr const char* kXmpNamespace = "urn:vantrell:profile:1.0/";
inline constexpr const char* kXmpPrefix = "vntr";
// Reserved property names: the payload count and the ordered array of sealed payloads.
inline constexpr const char* kPayloadCountName = "lutCount";
inline constexpr const char* kPayloadsName = "luts";

// What a profile file's XMP packet holds in our namespace.
struct XmpFields {
  XmpProperties properties;        // simple text properties, reserved names excluded
  std::vector<std::string> payloads;  // sealed payload texts, in order
};

// The fields of a PNG image's XMP packet; nothing when the bytes are not a PNG image, have
// no packet, or the packet lacks the payload count or disagrees with it.
// Safe to call from several threads.
std::optional<XmpFields> read_xmp_fields(std::span<const std::uint8_t> png);

// The PNG image with an XMP packet holding the fields. Throws std::invalid_argument when
// a property uses a reserved name, is not a valid XMP property name or its text begins with
// "type=", std::runtime_error when the image cannot be written.
Bytes write_xmp_fields(std::span<const std::uint8_t> png, const XmpFields& fields);

}  // namespace vantrell::profile_files
