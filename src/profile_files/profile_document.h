#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vantrell {

using Bytes = std::vector<std::uint8_t>;

// The "ns..." texts of a profile file's XMP packet, by property name.
using XmpProperties = std::map<std::string, std::string>;

// A read profile file: its properties and its deciphered LUT payloads (encoded 16-bit RGBA
// PNG images), one for a camera file, a list in file order for a film or print-media file.
template <typename Payload>
struct XmpDocument {
  XmpProperties properties;
  Payload payload;
  // The source file's name without its suffix.
  std::string name;
};

// The payload of a read profile file, or its list of payloads.
template <typename Payload>
const Payload& xmp_document_field(const XmpDocument<Payload>& document) noexcept {
  return document.payload;
}

}  // namespace vantrell
