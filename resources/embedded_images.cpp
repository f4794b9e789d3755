#include "resources/embedded_images.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

// The blob written by the image generator and pulled in by its generated source.
extern "C" const unsigned char vantrell_embedded_images[];
extern "C" const unsigned char vantrell_embedded_images_end[];

namespace vantrell {
namespace {

class BlobReader {
 public:
  BlobReader(const unsigned char* begin, const unsigned char* end) : at_(begin), end_(end) {}

  std::uint32_t u32() {
    const unsigned char* p = take(4);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
  std::vector<std::uint8_t> bytes(std::uint32_t size) {
    const unsigned char* p = take(size);
    return {p, p + size};
  }

 private:
  const unsigned char* take(std::size_t size) {
    if (static_cast<std::size_t>(end_ - at_) < size) {
      // The blob is made by the same build; a short one means a broken build.
      std::fputs("embedded images: truncated blob\n", stderr);
      std::abort();
    }
    const unsigned char* p = at_;
    at_ += size;
    return p;
  }
  const unsigned char* at_;
  const unsigned char* end_;
};

// Empty vectors are constant-initialised, so the lists exist (empty) before any dynamic
// initialisation; `filled` then copies the files in.
ImageList lists[art::kListCount];

bool fill_lists() {
  BlobReader blob(vantrell_embedded_images, vantrell_embedded_images_end);
  if (blob.u32() != art::kListCount) {
    std::fputs("embedded images: list count does not match\n", stderr);
    std::abort();
  }
  std::array<std::uint32_t, art::kListCount> counts{};
  for (auto& count : counts) count = blob.u32();
  for (std::size_t i = 0; i < art::kListCount; ++i) {
    lists[i].reserve(counts[i]);
    for (std::uint32_t n = 0; n < counts[i]; ++n) lists[i].push_back(blob.bytes(blob.u32()));
  }
  return true;
}

const bool filled = fill_lists();

}  // namespace

const ImageList* embedded_list(std::size_t index) {
  if (index >= art::kListCount) throw std::out_of_range("no embedded image list " + std::to_string(index));
  return &lists[index];
}

const ImageList& dust_patch_images = lists[art::damage_list(art::Damage::dust)];
const ImageList& hairs_patch_images = lists[art::damage_list(art::Damage::hairs)];
const ImageList& scratches_patch_images = lists[art::damage_list(art::Damage::scratches)];

const std::vector<std::uint8_t>& legend_image(art::Legend legend) {
  return lists[art::legend_list(legend)].at(0);
}

}  // namespace vantrell
