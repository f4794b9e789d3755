/*
 * Writes an animated GIF into a byte vector without searching for repeated patterns. encode_gif
 * lays down the header, palette and loop block, then for every frame a control block, an image
 * descriptor and the pixels, which lzw_literals turns into codes and BitWriter packs into bytes.
 */
#include "app/resources/gif_writer.h"

#include <stdexcept>

namespace vantrell::app {
namespace {

constexpr int kMinCodeSize = 8;
constexpr unsigned kClear = 256;
constexpr unsigned kEnd = 257;
constexpr int kCodeBits = 9;
// Literals between clear codes: the decoder's table then never reaches 512 entries, so every
// code stays 9 bits wide.
constexpr std::size_t kRun = 254;

// Low byte first, as GIF requires: 300 becomes 0x2C, 0x01. Higher bits are dropped, so values must
// fit in 16 bits.
void put16(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xff));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

class BitWriter {
 public:
  void put(unsigned code) {
    // Codes fill bytes from the lowest bit up. Clear (256) emits 0x00 and leaves one set bit; a
    // following index 5 gives 5 << 1 | 1, so 0x0B goes out and two bits wait. At most 7 bits wait
    // between calls, so the 32-bit buffer cannot overflow.
    buffer_ |= code << bits_;
    bits_ += kCodeBits;
    while (bits_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(buffer_ & 0xff));
      buffer_ >>= 8;
      bits_ -= 8;
    }
  }
  std::vector<std::uint8_t> finish() {
    // The last partial byte is padded with zero bits. The bytes are moved out, so the writer is
    // spent afterwards.
    if (bits_ > 0) bytes_.push_back(static_cast<std::uint8_t>(buffer_ & 0xff));
    return std::move(bytes_);
  }

 private:
  std::uint32_t buffer_ = 0;
  int bits_ = 0;
  std::vector<std::uint8_t> bytes_;
};

std::vector<std::uint8_t> lzw_literals(const std::vector<std::uint8_t>& indices) {
  BitWriter writer;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // Also true at index 0, so non-empty data opens with a clear code; further ones come before
    // pixels 254, 508 and so on.
    if (i % kRun == 0) writer.put(kClear);
    writer.put(indices[i]);
  }
  writer.put(kEnd);
  return writer.finish();
}

}  // namespace

std::vector<std::uint8_t> encode_gif(int width, int height, const std::array<std::array<std::uint8_t, 3>, 256>& palette,
                                     const std::vector<GifFrame>& frames, int delay_cs) {
  std::vector<std::uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
  put16(out, width);
  put16(out, height);
  out.insert(out.end(), {0xF7, 0x00, 0x00});  // global table of 256 entries
  for (const auto& colour : palette) out.insert(out.end(), colour.begin(), colour.end());
  // Loop for ever.
  out.insert(out.end(), {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0x00,
                         0x00, 0x00});
  for (const GifFrame& frame : frames) {
    if (frame.indices.size() != static_cast<std::size_t>(width) * height) {
      throw std::invalid_argument("a GIF frame holds width x height indices");
    }
    // Graphic control: restore to background, transparent index 0.
    out.insert(out.end(), {0x21, 0xF9, 0x04, 0x09});
    put16(out, delay_cs);
    out.insert(out.end(), {0x00, 0x00});
    out.push_back(0x2C);
    put16(out, 0);
    put16(out, 0);
    put16(out, width);
    put16(out, height);
    out.push_back(0x00);
    out.push_back(kMinCodeSize);
    const std::vector<std::uint8_t> data = lzw_literals(frame.indices);
    // A length byte precedes each block, which limits it to 255 bytes. A 64 x 64 frame takes 4096
    // literals, 17 clears and an end code: 4114 codes of 9 bits, or 4629 bytes, sent as 18 full
    // blocks and one of 39. The zero after the loop ends the data.
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - at);
      out.push_back(static_cast<std::uint8_t>(n));
      out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    }
    out.push_back(0x00);
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace vantrell::app
