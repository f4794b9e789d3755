/*
 * Sizes, creates and releases the working textures of effects that analyse a reduced frame.
 * working_size picks the dimensions, working_desc puts them into a description, keep_or_make
 * reuses or creates the texture, and forget_textures lets go of it after the run.
 */
#include "kernels/work_textures.h"

#include <algorithm>
#include <cmath>

namespace vantrell {
namespace {

std::uint64_t scaled(std::uint64_t length, float scale) {
  // Truncation can reach zero, so a length of 3 at scale 0.25 becomes 0 and is raised to 1.
  return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(static_cast<float>(length) * scale));
}

}  // namespace

WorkingSize working_size(std::uint64_t width, std::uint64_t height, float basic_size) {
  const float frame_height = static_cast<float>(height);
  const bool valid = std::isfinite(basic_size) && basic_size > 0.0f && frame_height > 0.0f;
  // A 1920x1080 frame with basic size 540 gets scale 0.5 and becomes 960x540. The cap at 1 keeps
  // smaller frames from being enlarged.
  const float scale = valid ? std::min(basic_size / frame_height, 1.0f) : 1.0f;
  WorkingSize size;
  size.width = scaled(width, scale);
  size.height = scaled(height, scale);
  // The floor of 1 keeps ratio() from dividing by zero when the frame has no height.
  size.basic_size = valid ? basic_size : std::max(frame_height, 1.0f);
  return size;
}

TextureDesc working_desc(const TextureDesc& source, const WorkingSize& size) {
  TextureDesc desc = source;
  desc.width = size.width;
  desc.height = size.height;
  return desc;
}

void keep_or_make(Texture& texture, QueueHandle queue, const TextureDesc& desc) {
  // Width and height alone decide, so a texture of the same size but another format is kept.
  if (texture && texture->get_width() == desc.width && texture->get_height() == desc.height) return;
  texture = TextureHolder::Make(queue, desc);
}

ChannelTransform log_linear_forward(const std::array<float, 4>& slope,
                                    const std::array<std::uint32_t, 4>& on) {
  ChannelTransform t;
  t.type = ChannelTransform::kLogLinear;
  t.slope = slope;
  t.offset = {1.0f, 1.0f, 1.0f, 0.0f};
  t.transform = on;
  t.direction = ChannelTransform::kForward;
  t.on_split = true;
  t.on_join = true;
  return t;
}

void forget_textures(std::initializer_list<Kernel*> kernels) {
  for (Kernel* kernel : kernels) {
    kernel->set_source({});
    kernel->set_destination({});
  }
}

}  // namespace vantrell
