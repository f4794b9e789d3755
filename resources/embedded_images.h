#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/artwork.h"

namespace vantrell {

// An ordered list of complete encoded image files (PNG), one byte vector each.
using ImageList = std::vector<std::vector<std::uint8_t>>;

// The compiled-in list `index` (resources/artwork.h gives the order). The lists are built
// from the embedded files while the program loads and never change; the address is valid
// at any time, the contents once load-time initialisation has finished.
const ImageList* embedded_list(std::size_t index);

// The damage-patch lists: 800 dust, 600 hair and 200 scratch images.
extern const ImageList& dust_patch_images;
extern const ImageList& hairs_patch_images;
extern const ImageList& scratches_patch_images;

// The false-colour legend PNG files (3840 x 2160 RGBA, resources/artwork.h gives the layout).
const std::vector<std::uint8_t>& legend_image(art::Legend legend);

}  // namespace vantrell
