/*
 * Blurs the four channels of a texture with a separate weight table each, as two one-dimensional
 * passes over float planes in device buffers. The image is unpacked into padded planes, convolved
 * along its rows into a second buffer, convolved along its columns back into the first, and packed
 * into the destination. Channels whose table is an identity skip the convolution. A destination of
 * another size gets the blur at the source's size first and is then resampled.
 */
#include "gpu/separable_blur.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "framework/shaders/shared/convolve.h"
#include "gpu/command_encoder.h"
#include "gpu/function.h"
#include "gpu/memory_holder.h"
#include "gpu/scratch.h"

namespace vantrell {
namespace {

// Holds references only, so it must not outlive the command and the path it was built from.
struct Launcher {
  const Command& command;
  const std::string& library_path;

  void operator()(const char* name, const EncoderCallback& encode) const {
    Function(command.get_command_queue(), name, command.get_wait_completed(), library_path)
        .execute(encode);
  }
};

// Binds the transform fields "slope", "offset", "transform", "direction" and "trtype" from
// `index` on, with the switches limited to `mask`.
void bind_transform(CommandEncoder& encoder, int index, const ChannelTransform& transform,
                    const std::array<std::uint32_t, 4>& mask, std::int32_t direction) {
  // A channel is transformed only when its own switch is on and it is being blurred: switches {1,
  // 1, 0, 1} with mask {1, 0, 1, 1} give {1, 0, 0, 1}. Unblurred channels therefore keep their
  // values through both the split and the join.
  std::array<std::uint32_t, 4> switches{};
  for (std::size_t c = 0; c < 4; ++c) switches[c] = transform.transform[c] && mask[c] ? 1u : 0u;
  encoder.set_bytes(transform.slope.data(), sizeof(float) * 4, index);
  encoder.set_bytes(transform.offset.data(), sizeof(float) * 4, index + 1);
  encoder.set_bytes(switches.data(), sizeof switches, index + 2);
  encoder.set_int(direction, index + 3);
  encoder.set_int(transform.type, index + 4);
}

// Rounds up so that a last, partly filled block still gets a work item: with blocks of 4, a length
// of 10 would give 3.
std::size_t blocks(int length) {
  return static_cast<std::size_t>((length + VNTR_LINE_BLOCK - 1) / VNTR_LINE_BLOCK);
}

// Rounds up like blocks(), here for the runs of pixels that the packing launch writes along a row.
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

  // Doubles as the mask for bind_transform and as the list of channels that get weights below.
  std::array<std::uint32_t, 4> blurred{};
  int max_half = 0;
  for (std::size_t c = 0; c < 4; ++c) {
    blurred[c] = tables[c]->is_identity() ? 0u : 1u;
    // One padding width serves all channels, so the widest table decides it: halves of 3 and 7
    // give 7.
    if (blurred[c]) max_half = std::max(max_half, tables[c]->half());
  }
  // Four channel planes, each padded by the widest apron; the blurred channels return
  // into their planes.
  const int stride = vntr_line_stride(width, max_half);
  const int plane = stride * height;
  // Left uninitialised; the launch below fills it before anything reads it.
  const Buffer lines = MemoryHolder::Make(queue, nullptr, sizeof(float) * 4 * std::size_t(plane));
  launch("image_to_one_channel", [&](CommandEncoder& e) {
    e.set_texture(*source, 0);
    e.set_buffer(*lines, 1);
    e.set_int(plane, 2);
    e.set_int(max_half, 3);
    e.set_int(stride, 4);
    e.set_int(edge_mode, 5);
    bind_transform(e, 6, transform, blurred, transform.split_direction());
    // Covers the padding on both sides as well as the image: a width of 100 with max_half 7
    // launches 114 items per row.
    return LaunchSize{std::size_t(width + 2 * max_half), std::size_t(height)};
  });

  // With no padding there is nothing to convolve, and the planes go straight from the first launch
  // to the last.
  if (max_half > 0) {
    // The tables side by side, each channel's at c x max_taps; 0 taps leave a channel.
    const int max_taps = 2 * max_half + 1;
    // Equal slots keep the indexing simple: max_half 7 gives max_taps 15, so 60 weights in all,
    // with channel 2 starting at 30. A shorter table leaves zeros at the end of its slot, and
    // `taps` tells the device how many entries count.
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
    // The planes of this buffer are transposed: each line holds one image column, so there are
    // `width` lines of `height` samples.
    const int column_plane = column_stride * width;
    const Buffer columns = MemoryHolder::Make(queue, nullptr, sizeof(float) * 4 * std::size_t(column_plane));
    // One pass along lines of `length` samples. The caller describes both buffers in full, which
    // lets the same device function do rows and columns.
    const auto line_pass = [&](const Buffer& in, int in_plane, int in_stride, int length, int rows,
                               const Buffer& out, int out_plane, int out_first, int out_stride,
                               int out_pad) {
      launch("kernel_convolve2_line", [&](CommandEncoder& e) {
        e.set_buffer(*in, 0);
        e.set_int(in_plane, 1);
        e.set_int(in_stride, 2);
        e.set_int(length, 3);
        e.set_int(rows, 4);
        e.set_buffer(*weight_buffer, 5);
        e.set_int(max_taps, 6);
        e.set_bytes(taps.data(), sizeof taps, 7);
        e.set_buffer(*out, 8);
        e.set_int(out_plane, 9);
        e.set_int(out_first, 10);
        e.set_int(out_stride, 11);
        e.set_int(out_pad, 12);
        e.set_int(edge_mode, 13);
        return LaunchSize{blocks(length), std::size_t(rows), 4};
      });
    };
    // Rows go in and transposed lines come out, padded by max_half because the next pass reads
    // them as its own input lines.
    line_pass(lines, plane, stride, width, height, columns, column_plane, 0, column_stride, max_half);
    // Transposes back into `lines`, which is free for reuse since the first pass has consumed it.
    // Output starts at max_half, where the packing launch below looks for the first pixel, and
    // needs no padding as no further convolution follows.
    line_pass(columns, column_plane, column_stride, height, width, lines, plane, max_half, stride, 0);
  }
  launch("one_channel_to_image", [&](CommandEncoder& e) {
    e.set_buffer(*lines, 0);
    e.set_int(plane, 1);
    e.set_int(max_half, 2);
    e.set_int(stride, 3);
    e.set_texture(*destination, 4);
    // Same fields and mask as the unpacking launch, but with the join direction, so the channels
    // transformed there are the ones handled here.
    bind_transform(e, 5, transform, blurred, transform.join_direction());
    return LaunchSize{runs(width), std::size_t(height)};
  });
}

}  // namespace

void separable_blur(const Command& command, const std::string& library_path,
                    const Texture& source, const Texture& destination,
                    const std::array<const GaussianTable*, 4>& tables,
                    const ChannelTransform& transform, int edge_mode) {
  if (!source || !destination) throw std::runtime_error("blur: a source and a destination are needed");
  if (source->get_width() == destination->get_width() &&
      source->get_height() == destination->get_height()) {
    blur_same_size(command, library_path, source, destination, tables, transform, edge_mode);
    return;
  }
  // The tables count in source pixels, so the blur runs at the source's size and only its result
  // is scaled.
  const Texture blurred = TextureHolder::Make(command.get_command_queue(), source->get_desc());
  blur_same_size(command, library_path, source, blurred, tables, transform, edge_mode);
  copy_texture(command, library_path, blurred, destination);
}

}  // namespace vantrell
