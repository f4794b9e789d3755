#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/vector_types.h"
#include "gpu/texture_desc.h"
#include "resources/embedded_images.h"
#include "resources/overscan_state.h"
#include "resources/patch_state.h"

namespace vantrell {

// One gate shape or one perforation set of a gate.
struct PatchImageSet {
  states::PatchState patch;  // name: caption; id: shape or perforation id
  const ImageList* images = nullptr;  // compiled-in list, shared, never copied
  std::uint8_t has_left = 0;   // perforation holes on the left edge of the frame
  std::uint8_t has_right = 0;  // ... and on the right
  float aux_value = 0.0f;
};

// A frame size in pixels.
struct PixelSize {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// Everything the overscan tool knows about one film gate. Immutable once built.
struct OverscanBundleDefinition {
  std::string id;
  std::string caption;
  std::vector<std::int32_t> kinds;  // film type numbers the gate is offered for
  float aspect = 0.0f;
  math::float2 frame_size;  // pixels of the gate images
  // The gate opening in those pixels: top-left, bottom-left, bottom-right, top-right.
  std::array<math::float2, 4> corners;
  std::vector<PatchImageSet> shapes;
  std::array<PatchImageSet, 2> perforations;  // perforation modes 0 and 1
  float exposure_bias = 0.0f;  // stops added to the overscan exposure

  // The shape whose id equals `shape_id` exactly; throws std::runtime_error (code 602
  // "Gate %s not found: ") when there is none.
  const PatchImageSet& find_shape(const std::string& shape_id) const;
  // The opening's width and height in image pixels.
  math::float2 get_size() const;
  // The opening's centre as a fraction of the frame.
  math::float2 get_center() const;
  // The zoom with which the opening of an image of size `desc` fills `target`, enlarged
  // for an opening that is off centre.
  float fit_scale(PixelSize target, const TextureDesc& desc) const;
  // The overscan `scale` mapped onto [1, fit_scale].
  float make_fit_transform(const states::Overscan& overscan, PixelSize target,
                           const TextureDesc& desc) const;
  // The overscan `lens_zoom` mapped, inverted, onto [1, min(f, 1 / f)] (1 for f <= 0).
  float make_inverse_fit_transform(const states::Overscan& overscan, PixelSize target,
                                   const TextureDesc& desc) const;
  // `desc` with the size to which a gate image (or, by height, a perforation strip) of
  // that size is resampled for `target`; each side at least one pixel.
  TextureDesc fit_texture_desc(const states::Overscan& overscan, PixelSize target,
                               const TextureDesc& desc, bool by_height) const;
};

}  // namespace vantrell
