/*
 * Encodes 8-bit RGB or RGBA pixels as a complete PNG in memory. write_png emits the signature,
 * header, optional physical size and text, then filters each row and feeds it to one Deflater,
 * whose whole output becomes a single IDAT chunk before IEND. Rows must go in from top to bottom,
 * because the filters refer to the row above and the compressed stream runs across all of them.
 */
#include "resources/generator/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace vantrell::art {
namespace {

// Most significant byte first, as PNG requires: 2835 becomes 00 00 0B 13.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void put_chunk(std::vector<std::uint8_t>& out, const char type[5], const std::uint8_t* data,
               std::size_t size) {
  // The length counts the data alone, while the CRC covers the four type letters and the data, so
  // start is taken after the length is written.
  put32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  const auto crc = crc32(0, out.data() + start, static_cast<uInt>(size + 4));
  put32(out, static_cast<std::uint32_t>(crc));
}

void put_chunk(std::vector<std::uint8_t>& out, const char type[5],
               const std::vector<std::uint8_t>& data) {
  put_chunk(out, type, data.data(), data.size());
}

// Picks the neighbour nearest to a + b - c, with ties going to a, then b. Decoders repeat this
// choice, so the tie order must not change. With a = 10, b = 20 and c = 15 the estimate is 15 and
// c is chosen.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Writes filter type `type` of `row` (with `prev` the row above, all zero for the first)
// into out[0] and the filtered bytes after it.
void filter_row(int type, const std::uint8_t* row, const std::uint8_t* prev, std::size_t size,
                std::size_t bpp, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(type);
  std::uint8_t* o = out + 1;
  // The first pixel has no left neighbour, which counts as zero; the loops below treat these bytes
  // apart to avoid reading before the row.
  const std::size_t head = std::min(bpp, size);
  switch (type) {
    case 0:
      std::copy(row, row + size, o);
      break;
    case 1:
      std::copy(row, row + head, o);
      for (std::size_t i = head; i < size; ++i) o[i] = static_cast<std::uint8_t>(row[i] - row[i - bpp]);
      break;
    case 2:
      for (std::size_t i = 0; i < size; ++i) o[i] = static_cast<std::uint8_t>(row[i] - prev[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < head; ++i) o[i] = static_cast<std::uint8_t>(row[i] - prev[i] / 2);
      for (std::size_t i = head; i < size; ++i)
        o[i] = static_cast<std::uint8_t>(row[i] - (row[i - bpp] + prev[i]) / 2);
      break;
    default:
      // With nothing to the left the Paeth choice comes down to the byte above.
      for (std::size_t i = 0; i < head; ++i) o[i] = static_cast<std::uint8_t>(row[i] - prev[i]);
      for (std::size_t i = head; i < size; ++i)
        o[i] = static_cast<std::uint8_t>(row[i] - paeth(row[i - bpp], prev[i], prev[i - bpp]));
      break;
  }
}

std::uint64_t filtered_cost(const std::uint8_t* filtered, std::size_t size) {
  std::uint64_t sum = 0;
  // Bytes count as signed, so 255 costs 1 as a difference of -1. Starting at 1 leaves out the
  // filter type byte.
  for (std::size_t i = 1; i <= size; ++i) sum += std::abs(static_cast<std::int8_t>(filtered[i]));
  return sum;
}

// Owns one zlib stream and collects its output. Copying is disabled because two objects would
// otherwise end the same stream.
class Deflater {
 public:
  Deflater(int level, int strategy) {
    if (deflateInit2(&stream_, level, Z_DEFLATED, 15, 9, strategy) != Z_OK)
      throw std::runtime_error("deflateInit2 failed");
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Pass last = true once, with the final piece; nothing may be added after it.
  void add(const std::uint8_t* data, std::size_t size, bool last) {
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    int result = Z_OK;
    do {
      std::array<std::uint8_t, 1 << 16> buffer;
      stream_.next_out = buffer.data();
      stream_.avail_out = static_cast<uInt>(buffer.size());
      result = deflate(&stream_, flush);
      // Z_BUF_ERROR is let through: it only means no progress was possible, as when the previous
      // round filled the buffer exactly and nothing was left.
      if (result == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
      out_.insert(out_.end(), buffer.data(), buffer.data() + (buffer.size() - stream_.avail_out));
    } while (stream_.avail_out == 0 || (last && result != Z_STREAM_END));
  }

  const std::vector<std::uint8_t>& output() const { return out_; }

 private:
  z_stream stream_{};
  std::vector<std::uint8_t> out_;
};

}  // namespace

// Pixels are rows from the top, packed without padding, with 3 or 4 channels. The height must be
// at least 1, because the last row is what finishes the compressed stream.
std::vector<std::uint8_t> write_png(const std::uint8_t* pixels, int width, int height,
                                    int channels, const PngOptions& options) {
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header.push_back(8);                     // bit depth
  header.push_back(channels == 4 ? 6 : 2);  // colour type RGBA / RGB
  header.push_back(0);                     // deflate
  header.push_back(0);                     // adaptive filtering
  header.push_back(0);                     // not interlaced
  put_chunk(png, "IHDR", header);

  if (options.physical_size) {
    std::vector<std::uint8_t> phys;
    // Pixels per metre on each axis, about 72 per inch.
    put32(phys, 2835);
    put32(phys, 2835);
    phys.push_back(1);  // unit: metre
    put_chunk(png, "pHYs", phys);
  }

  std::vector<std::uint8_t> text(options.keyword.begin(), options.keyword.end());
  // A zero byte ends the keyword in both kinds of text chunk.
  text.push_back(0);
  if (options.international_text) {
    text.insert(text.end(), {0, 0, 0, 0});  // uncompressed, no language, no translation
  }
  text.insert(text.end(), options.text.begin(), options.text.end());
  put_chunk(png, options.international_text ? "iTXt" : "tEXt", text);

  const auto bpp = static_cast<std::size_t>(channels);
  const std::size_t row_size = static_cast<std::size_t>(width) * bpp;
  // Stands in for the row above the first one.
  std::vector<std::uint8_t> zero(row_size, 0);
  std::vector<std::uint8_t> best(row_size + 1), trial(row_size + 1);
  Deflater deflater(options.level, options.strategy);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + y * row_size;
    const std::uint8_t* prev = y ? row - row_size : zero.data();
    if (options.filter == RowFilter::up) {
      // The first row has nothing above it, so it is stored unfiltered.
      filter_row(y ? 2 : 0, row, prev, row_size, bpp, best.data());
    } else {
      // Tries all five filters and keeps the one with the smallest sum of absolute differences.
      // Starting at the maximum lets type 0 win first, and a tie keeps the lower type. Swapping
      // saves a copy, as the next trial overwrites the whole buffer.
      std::uint64_t best_cost = UINT64_MAX;
      for (int type = 0; type < 5; ++type) {
        filter_row(type, row, prev, row_size, bpp, trial.data());
        const std::uint64_t cost = filtered_cost(trial.data(), row_size);
        if (cost < best_cost) {
          best_cost = cost;
          best.swap(trial);
        }
      }
    }
    deflater.add(best.data(), best.size(), y + 1 == height);
  }
  put_chunk(png, "IDAT", deflater.output());
  put_chunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace vantrell::art
