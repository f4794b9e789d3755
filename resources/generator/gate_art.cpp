/*
 * Draws film gate masks and perforation strips pixel by pixel and returns them as PNG bytes. Both
 * entry points hash the artwork name and image number into a seed, draw jitter and an EdgeStyle
 * from one Rng, build an IrregularRect, turn its coverage into alpha and pass the buffer to
 * encode_rgba. The shape lives in the alpha channel; the colour channels are filled separately.
 * Because the draws share one stream, adding, removing or reordering a draw changes the art that
 * follows it.
 */
#include "resources/generator/gate_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <zlib.h>

#include "resources/generator/irregular_rect.h"
#include "resources/generator/noise.h"
#include "resources/generator/png_writer.h"

namespace vantrell::art {
namespace {

// Indexed by the numeric value of Shape, so the order here has to follow the enum.
constexpr const char* kShapeNames[] = {"normal", "sharp", "rounded", "empty"};

// The title goes into the XML as it stands, so it must not contain characters such as & or <.
std::string xmp_packet(const std::string& title) {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
         "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title><rdf:Alt>"
         "<rdf:li xml:lang=\"x-default\">" +
         title +
         "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>"
         "<?xpacket end=\"w\"?>";
}

std::vector<std::uint8_t> encode_rgba(const std::vector<std::uint8_t>& pixels, int width,
                                      int height, const std::string& title) {
  PngOptions options;
  // The up filter turns a row equal to the one above into zeros, and Z_RLE packs such runs well,
  // which suits art made of large flat areas.
  options.filter = RowFilter::up;
  options.physical_size = true;
  options.international_text = true;
  options.keyword = "XML:com.adobe.xmp";
  options.text = xmp_packet(title);
  options.level = 3;
  options.strategy = Z_RLE;
  return write_png(pixels.data(), width, height, 4, options);
}

std::uint64_t seed_of(const char* name, std::size_t variant, int index) {
  // FNV-1a over the name; the variant and the index are then mixed in one after the other. The
  // cast to unsigned char gives the same hash whether plain char is signed or not.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char* c = name; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 0x100000001b3ull;
  return mix_seed(mix_seed(h, variant), static_cast<std::uint64_t>(index));
}

// Takes six draws whichever shape is given, so the values drawn after it line up. The burr count
// is 4 to 11, and a sharp shape gets a narrower alpha ramp than the others.
EdgeStyle mask_style(Shape shape, Rng& rng) {
  EdgeStyle style;
  style.drift = rng.uniform(1.0f, 2.5f);
  style.ripple = rng.uniform(0.3f, 0.9f);
  style.grain = rng.uniform(0.15f, 0.45f);
  style.burrs = 4 + rng.below(8);
  style.burr_size = rng.uniform(2.0f, 6.0f);
  style.softness = shape == Shape::sharp ? rng.uniform(1.1f, 1.6f) : rng.uniform(2.0f, 3.2f);
  return style;
}

}  // namespace

std::vector<std::uint8_t> gate_mask_png(const MaskArt& art, Shape shape, int index) {
  const std::string title = std::string("film gate mask ") + art.name + " " +
                            kShapeNames[static_cast<std::size_t>(shape)] + " " +
                            std::to_string(index);
  const std::size_t row_size = static_cast<std::size_t>(art.width) * 4;
  std::vector<std::uint8_t> pixels(row_size * art.height, 0);
  if (shape == Shape::empty) {
    // Alpha stays 0 from the initial fill, so only colour is set. No random numbers are used, so
    // images of one empty list differ only in their title.
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    return encode_rgba(pixels, art.width, art.height, title);
  }

  Rng rng(seed_of(art.name, static_cast<std::size_t>(shape), index));
  // The first image of a list opens exactly at the listed range; the others move by a
  // few pixels.
  auto jitter = [&] { return index == 0 ? 0.0f : static_cast<float>(rng.below(13) - 6); };
  // The listed ranges are inclusive pixels while the rectangle takes edges, hence the + 1 below:
  // pixels 10 to 19 become edges 10 and 20, ten pixels wide. Jitter adds -6 to 6.
  const float left = static_cast<float>(art.left) + jitter();
  const float right = static_cast<float>(art.right + 1) + jitter();
  const float top = static_cast<float>(art.top) + jitter();
  const float bottom = static_cast<float>(art.bottom + 1) + jitter();
  const EdgeStyle style = mask_style(shape, rng);
  const int anchor_x = (art.left + art.right) / 2, anchor_y = (art.top + art.bottom) / 2;
  const IrregularRect opening(left, right, top, bottom,
                              art.radius[static_cast<std::size_t>(shape)], style, rng.next(),
                              anchor_x, anchor_y);

  const float open_w = right - left, open_h = bottom - top;
  // The insets are shares of the jittered opening. With left 100, width 1000, top 50 and height
  // 800, white covers columns of about 215 to 985 and rows of about 162 to 826, the end values
  // being exclusive.
  const int white_x0 = static_cast<int>(left + 0.115f * open_w);
  const int white_x1 = static_cast<int>(right - 0.115f * open_w);
  const int white_y0 = static_cast<int>(top + 0.14f * open_h);
  const int white_y1 = static_cast<int>(bottom - 0.03f * open_h);

  const float m = opening.margin();
  // Columns outside x_lo to x_hi stay opaque; x_in_lo to x_in_hi lie past the reach of the left
  // and right edges.
  const int x_lo = std::max(0, static_cast<int>(left - m));
  const int x_hi = std::min(art.width - 1, static_cast<int>(right + m));
  const int x_in_lo = static_cast<int>(left + m) + 1, x_in_hi = static_cast<int>(right - m) - 1;
  const float r = opening.radius();
  for (int y = 0; y < art.height; ++y) {
    std::uint8_t* row = pixels.data() + y * row_size;
    // Alpha and the white rectangle are written before the early continue, so rows above and below
    // the opening are already complete.
    for (int x = 0; x < art.width; ++x) row[x * 4 + 3] = 255;
    if (y >= white_y0 && y < white_y1)
      std::fill(row + white_x0 * 4, row + white_x1 * 4, std::uint8_t{255});
    const float fy = static_cast<float>(y);
    if (fy < top - m || fy > bottom + m) continue;
    // Rounded corners reach a further radius inwards, so the shortcut to alpha 0 needs rows past
    // both margin and radius. The other pixels in the band go through coverage.
    const bool clear_rows = fy > top + m + r && fy < bottom - m - r;
    for (int x = x_lo; x <= x_hi; ++x) {
      if (clear_rows && x >= x_in_lo && x <= x_in_hi) {
        row[x * 4 + 3] = 0;
        continue;
      }
      const float alpha = 1.0f - opening.coverage(x, y);
      row[x * 4 + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
    }
  }
  return encode_rgba(pixels, art.width, art.height, title);
}

std::vector<std::uint8_t> perforation_png(const PerforationArt& art, bool positive, int index) {
  const std::string title = std::string("film perforation ") + art.name +
                            (positive ? " positive " : " negative ") + std::to_string(index);
  const std::size_t row_size = static_cast<std::size_t>(art.width) * 4;
  const std::uint8_t colour = positive ? 255 : 0;
  std::vector<std::uint8_t> pixels(row_size * art.height, 0);
  // The colour also fills the transparent parts, so interpolation across a soft edge blends alpha
  // only and brings in no second colour.
  for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = colour;

  // Both lists hold the same holes: the seed does not depend on the polarity.
  Rng rng(seed_of(art.name, 0, index));
  // Hole centres are evenly spaced: a height of 400 with 4 holes gives a pitch of 100, so a first
  // centre of 50 leads to 50, 150, 250 and 350.
  const float pitch = static_cast<float>(art.height) / static_cast<float>(art.holes);
  for (int hole = 0; hole < art.holes; ++hole) {
    auto jitter = [&] { return index == 0 ? 0.0f : static_cast<float>(rng.below(5) - 2); };
    const float cx = static_cast<float>(art.width) * 0.5f;
    const float cy = art.first_center + pitch * static_cast<float>(hole);
    const float left = std::round(cx - art.hole_width * 0.5f) + jitter();
    const float right = std::round(cx + art.hole_width * 0.5f) + jitter();
    const float top = std::round(cy - art.hole_height * 0.5f) + jitter();
    const float bottom = std::round(cy + art.hole_height * 0.5f) + jitter();
    EdgeStyle style;
    style.drift = rng.uniform(0.3f, 0.8f);
    style.ripple = rng.uniform(0.2f, 0.5f);
    style.grain = rng.uniform(0.1f, 0.3f);
    style.burrs = rng.below(3);
    style.burr_size = rng.uniform(1.0f, 2.5f);
    style.softness = rng.uniform(1.2f, 2.2f);
    const IrregularRect shape(left, right, top, bottom, art.radius, style, rng.next(),
                              static_cast<int>(cx), static_cast<int>(cy));
    const float m = shape.margin();
    // A hole centred near an end of the strip shows at the other end too.
    for (int wrap = -1; wrap <= 1; ++wrap) {
      const int offset = wrap * art.height;
      // With height 400 and a hole from -30 to 30, wrap 0 draws its lower half at the top of the
      // strip and wrap 1 draws its upper half from about row 370 down. Subtracting the offset
      // again below keeps the lookup in the hole's own coordinates.
      const int y0 = std::max(0, static_cast<int>(top - m) + offset);
      const int y1 = std::min(art.height - 1, static_cast<int>(bottom + m) + offset);
      const int x0 = std::max(0, static_cast<int>(left - m));
      const int x1 = std::min(art.width - 1, static_cast<int>(right + m));
      for (int y = y0; y <= y1; ++y) {
        std::uint8_t* row = pixels.data() + y * row_size;
        for (int x = x0; x <= x1; ++x) {
          const float a = shape.coverage(x, y - offset) * 255.0f;
          // Keeping the larger alpha stops the faint rim of one hole or copy from erasing pixels
          // that another has already covered.
          row[x * 4 + 3] = std::max(row[x * 4 + 3], static_cast<std::uint8_t>(std::lround(a)));
        }
      }
    }
  }
  return encode_rgba(pixels, art.width, art.height, title);
}

}  // namespace vantrell::art
