/*
 * Turns the corner points of a gate opening into the zoom factors and texture sizes used to fit a
 * gate image to a frame. Size and centre come from the corners, fit_scale combines them into the
 * largest zoom, and the two transforms map user settings onto ranges that end at that zoom or at a
 * factor derived from it. fit_texture_desc applies the first transform to a texture description.
 */
#include "resources/gate_definition.h"

#include <cmath>
#include <stdexcept>

#include "common/error.h"
#include "common/error_text.h"

namespace vantrell {
namespace {

// These values index `corners`, so they must follow its stored order. kBottomRight is not read
// here, since three corners fix an upright rectangle.
enum Corner { kTopLeft = 0, kBottomLeft = 1, kBottomRight = 2, kTopRight = 3 };

}  // namespace

const PatchImageSet& OverscanBundleDefinition::find_shape(const std::string& shape_id) const {
  for (const PatchImageSet& shape : shapes) {
    if (shape.patch.id == shape_id) return shape;
  }
  throw std::runtime_error(Error(602, error_message("Gate %s not found: ", shape_id.c_str())).message());
}

math::float2 OverscanBundleDefinition::get_size() const {
  return {corners[kTopRight].x() - corners[kTopLeft].x(),
          corners[kBottomLeft].y() - corners[kTopLeft].y()};
}

math::float2 OverscanBundleDefinition::get_center() const {
  return {((corners[kTopRight].x() + corners[kTopLeft].x()) * 0.5f) / frame_size.x(),
          ((corners[kBottomLeft].y() + corners[kTopLeft].y()) * 0.5f) / frame_size.y()};
}

float OverscanBundleDefinition::fit_scale(PixelSize target, const TextureDesc& desc) const {
  const auto W = static_cast<float>(target.width), H = static_cast<float>(target.height);
  const float r = W / static_cast<float>(desc.width);
  const math::float2 size = get_size();
  // The r cancels out: a is desc.width / size.x, and b is the same ratio for the height. For a
  // 1000x500 target, an image 2000 wide and an opening of 1600x1000, r is 0.5, a is 1.25 and b is
  // 1, so the width decides.
  const float a = W / (r * size.x());
  const float b = H / (size.y() * r);
  const float s = b > a ? b : a;
  const math::float2 center = get_center();
  // The root makes small offsets count: a centre at 0.5 gives 1, one at 0.51 already gives 1.1.
  const float t1 = std::sqrt(std::abs(center.x() - 0.5f)) + 1.0f;
  const float t2 = std::sqrt(std::abs(center.y() - 0.5f)) + 1.0f;
  return s * (t2 > t1 ? t2 : t1);
}

float OverscanBundleDefinition::make_fit_transform(const states::Overscan& overscan,
                                                   PixelSize target,
                                                   const TextureDesc& desc) const {
  const RangedValue zoom{overscan.scale.value, overscan.scale.in_min, overscan.scale.in_max, 1.0f,
                         fit_scale(target, desc)};
  return RangedValue::map(zoom);
}

float OverscanBundleDefinition::make_inverse_fit_transform(const states::Overscan& overscan,
                                                           PixelSize target,
                                                           const TextureDesc& desc) const {
  const float f = fit_scale(target, desc);
  float x = 1.0f;
  if (f > 0.0f) {
    // Folds both cases to at most 1: f = 2 gives 0.5, and f = 0.5 gives 2, which is turned back
    // into 0.5.
    x = 1.0f / f;
    if (x > 1.0f) x = 1.0f / x;
  }
  const RangedValue zoom{overscan.lens_zoom.value, overscan.lens_zoom.in_min,
                         overscan.lens_zoom.in_max, 1.0f, x};
  return RangedValue::map(zoom, true);
}

TextureDesc OverscanBundleDefinition::fit_texture_desc(const states::Overscan& overscan,
                                                       PixelSize target, const TextureDesc& desc,
                                                       bool by_height) const {
  TextureDesc fitted = desc;
  const auto W = static_cast<float>(target.width), H = static_cast<float>(target.height);
  const auto w = static_cast<float>(desc.width), h = static_cast<float>(desc.height);
  // A side that would come out under one pixel (a frame a few pixels across) keeps one.
  const auto pixels = [](float extent) {
    return extent >= 1.0f ? static_cast<std::uint64_t>(std::floor(extent)) : std::uint64_t{1};
  };
  if (by_height) {
    // The zoom plays no part here: a 100x400 strip for a target 200 high becomes 50x200.
    fitted.width = pixels(H / h * w);
    fitted.height = target.height;
  } else {
    const float s = make_fit_transform(overscan, target, desc);
    // The target's height enters only through s. With s = 1.5, a 500x400 image for a target 1000
    // wide becomes 1500x1200.
    fitted.height = pixels(W / w * h * s);
    fitted.width = pixels(s * W);
  }
  return fitted;
}

}  // namespace vantrell
