#pragma once

// What the embedded images are: the image lists in the order the build stores them, and
// the geometry the generator draws them with. Shared by the build-time generator and the
// library, so the catalogue and the artwork cannot disagree on canvas sizes.

#include <array>
#include <cstddef>

namespace vantrell::art {

// Gate mask artwork, one per distinct gate geometry. The opening is the inclusive pixel
// range where the first image of each shape list is transparent along the centre row and
// column; later images move it by a few pixels.
struct MaskArt {
  const char* name;
  int width;
  int height;
  int left;
  int right;
  int top;
  int bottom;
  // Corner radii of the three drawn shapes (normal, sharp, rounded) in pixels.
  std::array<float, 3> radius;
};

enum class Mask : std::size_t {
  super_8mm,
  standard_16mm,  // also the Super 35mm gate: same masks
  super_16mm,
  ultra_16mm,
  widescreen_35mm,
  ultra_panavision_65mm,
};

inline constexpr std::array<MaskArt, 6> kMasks{{
    {"super_8mm", 4096, 2254, 773, 3635, 54, 2198, {100, 25, 300}},
    {"standard_16mm", 4096, 2254, 620, 3483, 53, 2198, {50, 25, 175}},
    {"super_16mm", 4420, 2254, 581, 4255, 53, 2198, {75, 25, 200}},
    {"ultra_16mm", 4096, 2254, 377, 3727, 204, 2048, {50, 25, 200}},
    {"widescreen_35mm", 4096, 1654, 620, 3483, 38, 1613, {50, 25, 175}},
    {"ultra_panavision_65mm", 8400, 2808, 592, 7793, 57, 2749, {12, 25, 75}},
}};

// Perforation strip artwork. Holes are rounded rectangles centred horizontally, spaced by
// height / holes; `first_center` is the centre row of the first hole (a hole centred
// beyond the last row also shows at the top, so a 16mm hole splits across both ends).
struct PerforationArt {
  const char* name;
  int width;
  int height;
  int holes;
  float hole_width;
  float hole_height;
  float radius;
  float first_center;
};

enum class Perforation : std::size_t {
  super_8mm,
  sixteen_mm,  // Standard, Super and Ultra 16mm share one strip
  academy_super_35mm,
  widescreen_35mm,
  ultra_panavision_65mm,
};

inline constexpr std::array<PerforationArt, 5> kPerforations{{
    {"super_8mm", 1077, 2254, 1, 560, 733, 90, 1146},
    {"sixteen_mm", 663, 2254, 1, 540, 377, 70, 2263},
    {"academy_super_35mm", 791, 2254, 4, 332, 236, 48, 281.75f},
    {"widescreen_35mm", 790, 1654, 3, 326, 232, 47, 275.67f},
    {"ultra_panavision_65mm", 790, 2808, 5, 330, 234, 48, 280.8f},
}};

enum class Shape : std::size_t { normal, sharp, rounded, empty };
inline constexpr std::size_t kShapeCount = 4;
inline constexpr std::size_t kImagesPerList = 10;

enum class Damage : std::size_t { dust, hairs, scratches };

// One block of equally sized damage images.
struct DamageBlock {
  int width;
  int height;
  int count;
};

struct DamageArt {
  const char* name;
  std::array<DamageBlock, 4> blocks;  // unused blocks have count 0
};

inline constexpr std::array<DamageArt, 3> kDamage{{
    {"dust", {{{128, 128, 200}, {16, 16, 200}, {32, 32, 200}, {64, 64, 200}}}},
    {"hairs", {{{128, 128, 200}, {256, 256, 200}, {64, 64, 200}, {0, 0, 0}}}},
    {"scratches", {{{256, 1024, 50}, {64, 128, 50}, {128, 256, 50}, {128, 512, 50}}}},
}};

constexpr int damage_count(const DamageArt& art) {
  int n = 0;
  for (const DamageBlock& b : art.blocks) n += b.count;
  return n;
}

// The false-colour legends: 8-bit RGBA canvases of 3840 x 2160, transparent outside what
// they draw. Columns and rows are inclusive pixel ranges, rows counted from the top.
enum class Legend : std::size_t { gradient, scale };
inline constexpr std::size_t kLegendCount = 2;

struct LegendNumber {
  int value;
  int top;
  int bottom;
};

inline constexpr int kLegendWidth = 3840;
inline constexpr int kLegendHeight = 2160;
// The ramp: opaque greys, white at the top row to black at the bottom row.
inline constexpr int kRampLeft = 163, kRampRight = 222, kRampTop = 151, kRampBottom = 2008;
// The scale: a mid-grey panel beside the ramp, with white numbers right-aligned to it and
// a tick from each number to the ramp.
inline constexpr int kPanelLeft = 0, kPanelRight = 162, kPanelTop = 105, kPanelBottom = 2054;
inline constexpr int kPanelGrey = 127, kPanelAlpha = 129;
inline constexpr std::array<LegendNumber, 3> kLegendNumbers{{{109, 148, 185}, {50, 1083, 1120}, {0, 1974, 2011}}};

// The stored image lists: per mask artwork its four shape lists, per perforation artwork
// its negative (black holes) and positive (white holes) list, then dust, hairs, scratches,
// then one list per legend holding its one image.
inline constexpr std::size_t kMaskListCount = kMasks.size() * kShapeCount;
inline constexpr std::size_t kPerforationListCount = kPerforations.size() * 2;
inline constexpr std::size_t kListCount =
    kMaskListCount + kPerforationListCount + kDamage.size() + kLegendCount;

constexpr std::size_t mask_list(Mask mask, Shape shape) {
  return static_cast<std::size_t>(mask) * kShapeCount + static_cast<std::size_t>(shape);
}
constexpr std::size_t perforation_list(Perforation perforation, bool positive) {
  return kMaskListCount + static_cast<std::size_t>(perforation) * 2 + (positive ? 1 : 0);
}
constexpr std::size_t damage_list(Damage damage) {
  return kMaskListCount + kPerforationListCount + static_cast<std::size_t>(damage);
}
constexpr std::size_t legend_list(Legend legend) {
  return kMaskListCount + kPerforationListCount + kDamage.size() + static_cast<std::size_t>(legend);
}

}  // namespace vantrell::art
