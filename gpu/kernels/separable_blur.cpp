#include "gpu/kernels/separable_blur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/shaders/shared/convolve.h"
#include "gpu/arg_list.h"
#include "gpu/function.h"
#include "gpu/memory_holder.h"
#include "gpu/scratch.h"

namespace vantrell {
namespace {

struct Launcher {
  const Command& command;
  const std::string& library_path;

  void operator()(const char* name, const EncoderCallback& encode) const {
    Function(command.get_command_queue(), name, command.get_wait_completed(), library_path)
        .execute(encode);
  }
};

// Binds the transform fields "slope", "offset", "transform", "direction" and "trtype" next,
// with the switches limited to `mask`.
void bind_transform(ArgList& args, const ChannelTransform& transform,
                    const std::array<std::uint32_t, 4>& mask, std::int32_t direction) {
  std::array<std::uint32_t, 4> switches{};
  for (std::size_t c = 0; c < 4; ++c) switches[c] = transform.transform[c] && mask[c] ? 1u : 0u;
  args.record(transform.slope).record(transform.offset).record(switches).i32(direction).i32(
      transform.type);
}

std::size_t blocks(int length) {
  return static_cast<std::size_t>((length + VNTR_LINE_BLOCK - 1) / VNTR_LINE_BLOCK);
}

std::size_t row_groups(int rows) {
  return static_cast<std::size_t>((rows + VNTR_LINE_ROWS - 1) / VNTR_LINE_ROWS);
}

std::size_t runs(int length) {
  return static_cast<std::size_t>((length + VNTR_PIXEL_RUN - 1) / VNTR_PIXEL_RUN);
}

void blur_same_size(const Command& command, const std::string& library_path,
                    const Texture& source, const Texture& destination,
                    const std::array<const GaussianTable*, 4>& tables,
                    const ChannelTransform& transform, int edge_mode) {
  const Launcher launch{command, library_path};
  const QueueHandle queue = command.get_command_queue();
  const int width = static_cast<int>(source->get_width());
  const int height = static_cast<int>(source->get_height());

  std::array<std::uint32_t, 4> blurred{};
  int max_half = 0;
  for (std::size_t c = 0; c < 4; ++c) {
    blurred[c] = tables[c]->is_identity() ? 0u : 1u;
    if (blurred[c]) max_half = std::max(max_half, tables[c]->half());
  }
  // Four channel planes, each padded by the widest apron; the blurred channels return
  // into their planes.
  const int stride = vntr_line_stride(width, max_half);
  const int plane = stride * height;
  const Buffer lines = MemoryHolder::Make(queue, nullptr, sizeof(float) * 4 * std::size_t(plane));
  launch(SeparableBlurFunctions::kSplit, [&](CommandEncoder& e) {
    ArgList args(e, 0);
    args.texture(*source).buffer(*lines).i32(plane).i32(max_half).i32(stride).i32(edge_mode);
    bind_transform(args, transform, blurred, transform.split_direction());
    return LaunchSize{runs(width + 2 * max_half), std::size_t(height)};
  });

  if (max_half > 0) {
    // The tables side by side, each channel's at c x max_taps; 0 taps leave a channel.
    const int max_taps = 2 * max_half + 1;
    std::vector<float> weights(4 * std::size_t(max_taps), 0.0f);
    std::array<std::int32_t, 4> taps{};
    for (std::size_t c = 0; c < 4; ++c) {
      if (!blurred[c]) continue;
      taps[c] = tables[c]->taps();
      std::copy(tables[c]->weights.begin(), tables[c]->weights.end(),
                weights.begin() + std::ptrdiff_t(c * std::size_t(max_taps)));
    }
    const Buffer weight_buffer = MemoryHolder::Make(queue, weights.data(), sizeof(float) * weights.size());
    const int column_stride = vntr_line_stride(height, max_half);
    const int column_plane = column_stride * width;
    const Buffer columns = MemoryHolder::Make(queue, nullptr, sizeof(float) * 4 * std::size_t(column_plane));
    const auto line_pass = [&](const Buffer& in, int in_plane, int in_stride, int length, int rows,
                               const Buffer& out, int out_plane, int out_first, int out_stride,
                               int out_pad) {
      launch(SeparableBlurFunctions::kLine, [&](CommandEncoder& e) {
        ArgList(e, 0)
            .buffer(*in)
            .i32(in_plane)
            .i32(in_stride)
            .i32(length)
            .i32(rows)
            .buffer(*weight_buffer)
            .i32(max_taps)
            .record(taps)
            .buffer(*out)
            .i32(out_plane)
            .i32(out_first)
            .i32(out_stride)
            .i32(out_pad)
            .i32(edge_mode);
        return LaunchSize{blocks(length), row_groups(rows), 4};
      });
    };
    line_pass(lines, plane, stride, width, height, columns, column_plane, 0, column_stride, max_half);
    line_pass(columns, column_plane, column_stride, height, width, lines, plane, max_half, stride, 0);
  }
  launch(SeparableBlurFunctions::kJoin, [&](CommandEncoder& e) {
    ArgList args(e, 0);
    args.buffer(*lines).i32(plane).i32(max_half).i32(stride).texture(*destination);
    bind_transform(args, transform, blurred, transform.join_direction());
    return LaunchSize{runs(width), std::size_t(height)};
  });
}

}  // namespace

void separable_blur(const Command& command, const std::string& library_path,
                    const Texture& source, const Texture& destination,
                    const std::array<const GaussianTable*, 4>& tables,
                    const ChannelTransform& transform, int edge_mode) {
  if (source->get_width() == destination->get_width() &&
      source->get_height() == destination->get_height()) {
    blur_same_size(command, library_path, source, destination, tables, transform, edge_mode);
    return;
  }
  const Texture blurred = TextureHolder::Make(command.get_command_queue(), source->get_desc());
  blur_same_size(command, library_path, source, blurred, tables, transform, edge_mode);
  copy_texture(command, library_path, blurred, destination);
}

}  // namespace vantrell
