/*
 * Blurs a texture with one weight table per channel, as a row pass into a transposed buffer and a
 * column pass from that buffer into the destination. Channels that are both blurred and switched
 * on are transformed into a float texture first and transformed back by the column pass. Long
 * tables shared by all four channels go through Fourier passes, others through direct convolution.
 * As the destination is written only by the last pass, it may be the source itself.
 */
#include "gpu/kernels/separable_blur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/shaders/shared/convolve.h"
#include "gpu/arg_list.h"
#include "gpu/function.h"
#include "gpu/kernels/fft_tables.h"
#include "gpu/memory_holder.h"
#include "gpu/scratch.h"

namespace vantrell {
namespace {

// Runs a device function by name on the command's queue with its wait setting. It holds
// references, so it must not outlive the command or the path it was made from.
struct Launcher {
  const Command& command;
  const std::string& library_path;

  void operator()(const char* name, const EncoderCallback& encode) const {
    Function(command.get_command_queue(), name, command.get_wait_completed(), library_path)
        .execute(encode);
  }
};

// The switches of the channels that `transform` changes in `direction`, limited to `mask`.
std::array<std::uint32_t, 4> switches(const ChannelTransform& transform,
                                      const std::array<std::uint32_t, 4>& mask,
                                      std::int32_t direction) {
  std::array<std::uint32_t, 4> on{};
  // Any direction other than forward or inverse switches every channel off.
  if (direction != ChannelTransform::kForward && direction != ChannelTransform::kInverse) return on;
  for (std::size_t c = 0; c < 4; ++c) on[c] = transform.transform[c] && mask[c] ? 1u : 0u;
  return on;
}

// Binds the transform fields "slope", "offset", "transform", "direction" and "trtype" next.
void bind_transform(ArgList& args, const ChannelTransform& transform,
                    const std::array<std::uint32_t, 4>& on, std::int32_t direction) {
  args.record(transform.slope)
      .record(transform.offset)
      .record(on)
      .i32(direction)
      .i32(transform.type);
}

// Rounds up, so a partly filled last block still gets a work item.
std::size_t blocks(int length) {
  return static_cast<std::size_t>((length + VNTR_LINE_BLOCK - 1) / VNTR_LINE_BLOCK);
}

// The same rounding for lines handled together: one line more than a full group adds a group.
std::size_t row_groups(int rows) {
  return static_cast<std::size_t>((rows + VNTR_LINE_ROWS - 1) / VNTR_LINE_ROWS);
}

// The tables as one table of `taps` float4 taps, each channel's centred (a channel not
// `blurred` weighs 1 at the centre), between four taps of zero at each end.
std::vector<float> weight_table(const std::array<const GaussianTable*, 4>& tables,
                                const std::array<std::uint32_t, 4>& blurred, int taps) {
  std::vector<float> weights(4 * (std::size_t(taps) + 8), 0.0f);
  const std::vector<float> identity{1.0f};
  for (std::size_t c = 0; c < 4; ++c) {
    const std::vector<float>& table = blurred[c] ? tables[c]->weights : identity;
    // Centres a shorter table in the common width. With 7 taps, a 3-weight table starts at 4 + 2 =
    // 6 and has its centre at 7, where a single identity weight also lands. This needs odd table
    // sizes, none above `taps`.
    const std::size_t first = 4 + (std::size_t(taps) - table.size()) / 2;
    for (std::size_t k = 0; k < table.size(); ++k) weights[4 * (first + k) + c] = table[k];
  }
  return weights;
}

bool any(const std::array<std::uint32_t, 4>& on) {
  return std::any_of(on.begin(), on.end(), [](std::uint32_t v) { return v != 0; });
}

// Every channel blurred by one table long enough that the transform passes are faster, and the
// lines short enough for them.
bool uses_fft(const std::array<const GaussianTable*, 4>& tables, const std::array<std::uint32_t, 4>& blurred,
              int width, int height) {
  // The Fourier passes apply one spectrum to all channels, so a single unblurred or different
  // channel rules them out. FastBlur passes the same table four times and can qualify; a
  // GaussianBlur with alpha radius 0 cannot.
  for (std::size_t c = 0; c < 4; ++c) {
    if (!blurred[c] || tables[c]->weights != tables[0]->weights) return false;
  }
  const int half = tables[0]->half();
  // `fft_length` returns 0 for a line that is too long, so both directions must fit before
  // `blur_through_fft` may be called.
  return tables[0]->taps() >= VNTR_FFT_MIN_TAPS && fft_length(width, half) > 0 && fft_length(height, half) > 0;
}

// The transform passes (shared/convolve.h): the rows into a buffer of columns, the columns into
// the destination.
void blur_through_fft(const Launcher& launch, QueueHandle queue, const Texture& input, const Texture& destination,
                      const GaussianTable& table, const ChannelTransform& transform,
                      const std::array<std::uint32_t, 4>& inverse, int edge_mode) {
  const int width = static_cast<int>(input->get_width());
  const int height = static_cast<int>(input->get_height());
  const int half = table.half();
  struct Pass {
    Buffer twiddles;
    Buffer spectrum;
    int length;
  };
  // Uploads the tables for lines of one length; the transform length already includes room for
  // `half` extra values at each end.
  const auto pass = [&](int line) {
    const FftTables t = fft_tables(table, fft_length(line, half));
    return Pass{MemoryHolder::Make(queue, t.twiddles.data(), sizeof(float) * t.twiddles.size()),
                MemoryHolder::Make(queue, t.spectrum.data(), sizeof(float) * t.spectrum.size()), t.length};
  };
  const Pass rows = pass(width);
  // The tables depend only on the weights and the transform length, so equal lengths share
  // buffers. A 1000 x 900 image with a half of 100 needs 1200 and 1100 values, and both round up
  // to 2048.
  const Pass columns = fft_length(height, half) == rows.length ? rows : pass(height);
  // Rounds each stored column up to a multiple of four entries: a height of 1081 gives a stride of
  // 1084.
  const int stride = (height + 3) / 4 * 4;
  // One line of `stride` four-float entries per source column, filled by the row pass.
  const Buffer transposed =
      MemoryHolder::Make(queue, nullptr, sizeof(float) * 4 * std::size_t(stride) * std::size_t(width));
  // Four lines of the longer transform for each work item of the pass with more of them.
  const std::size_t scratch_floats = 16 * std::size_t(std::max(rows.length, columns.length)) *
                                     std::max(row_groups(height), row_groups(width));
  // Both passes use this one buffer, hence the larger length and the larger group count in its
  // size.
  const Buffer scratch = MemoryHolder::Make(queue, nullptr, sizeof(float) * scratch_floats);
  launch(SeparableBlurFunctions::kRowsFft, [&](CommandEncoder& e) {
    ArgList(e, 0)
        .texture(*input)
        .buffer(*rows.twiddles)
        .buffer(*rows.spectrum)
        .i32(rows.length)
        .i32(half)
        .buffer(*transposed)
        .i32(stride)
        .i32(edge_mode)
        .buffer(*scratch);
    return LaunchSize{1, row_groups(height)};
  });
  launch(SeparableBlurFunctions::kColumnsFft, [&](CommandEncoder& e) {
    ArgList args(e, 0);
    args.buffer(*transposed)
        .i32(stride)
        .buffer(*columns.twiddles)
        .buffer(*columns.spectrum)
        .i32(columns.length)
        .i32(half)
        .i32(edge_mode)
        .texture(*destination);
    // The inverse transform happens as the column pass writes its pixels, which saves a separate
    // launch. The order of these bindings has to match the device function's arguments.
    bind_transform(args, transform, inverse, transform.join_direction());
    args.buffer(*scratch);
    // The lines are now source columns, so the groups are counted over the width.
    return LaunchSize{1, row_groups(width)};
  });
}

// Requires a source and destination of equal size, as the sizes of both passes are taken from the
// source alone.
void blur_same_size(const Command& command, const std::string& library_path, const Texture& source,
                    const Texture& destination, const std::array<const GaussianTable*, 4>& tables,
                    const ChannelTransform& transform, int edge_mode) {
  const Launcher launch{command, library_path};
  const QueueHandle queue = command.get_command_queue();
  const int width = static_cast<int>(source->get_width());
  const int height = static_cast<int>(source->get_height());

  std::array<std::uint32_t, 4> blurred{};
  int half = 0;
  for (std::size_t c = 0; c < 4; ++c) {
    // An identity table takes its channel out of the blur and, through this mask, out of both
    // transforms, so a channel of radius 0 does not go through a needless round trip.
    blurred[c] = tables[c]->is_identity() ? 0u : 1u;
    // The widest blurred table sets the tap count for all channels; with none blurred it stays 0
    // and a single tap remains.
    if (blurred[c]) half = std::max(half, tables[c]->half());
  }

  // The blurred channels transformed before the blur, into a float texture.
  Texture input = source;
  const std::array<std::uint32_t, 4> forward =
      switches(transform, blurred, transform.split_direction());
  // Without a channel to transform, the row pass reads the source directly. Otherwise the result
  // goes into a new texture, so the source is not altered.
  if (any(forward)) {
    input = TextureHolder::Make(
        queue, make_texture_desc_2d(std::uint64_t(width), std::uint64_t(height), kPixelFloatFull));
    launch(SeparableBlurFunctions::kTransform, [&](CommandEncoder& e) {
      ArgList args(e, 0);
      args.texture(*source).texture(*input);
      bind_transform(args, transform, forward, transform.split_direction());
      return LaunchSize{std::size_t(width), std::size_t(height)};
    });
  }

  // Uses the same mask as the forward step, so an unblurred channel is not transformed back
  // either.
  const std::array<std::uint32_t, 4> inverse =
      switches(transform, blurred, transform.join_direction());
  if (uses_fft(tables, blurred, width, height)) {
    blur_through_fft(launch, queue, input, destination, *tables[0], transform, inverse, edge_mode);
    return;
  }
  // Odd by construction, which gives each pixel a centre tap: a half of 8 makes 17 taps.
  const int taps = 2 * half + 1;
  const std::vector<float> weights = weight_table(tables, blurred, taps);
  const Buffer weight_buffer =
      MemoryHolder::Make(queue, weights.data(), sizeof(float) * weights.size());
  // The rows convolved into columns (one row per source column), each with an apron.
  const int pad = vntr_line_pad(half);
  // The stride covers the height plus the apron, and the buffer below holds one such line for each
  // source column.
  const int stride = vntr_line_stride(height, pad);
  const Buffer columns = MemoryHolder::Make(
      queue, nullptr, sizeof(float) * 4 * std::size_t(stride) * std::size_t(width));
  launch(SeparableBlurFunctions::kRows, [&](CommandEncoder& e) {
    ArgList(e, 0)
        .texture(*input)
        .buffer(*weight_buffer)
        .i32(taps)
        .buffer(*columns)
        .i32(stride)
        .i32(pad)
        .i32(edge_mode);
    // Work is split into blocks along a row and groups of rows; the column pass swaps the two
    // dimensions because its lines run down the image.
    return LaunchSize{blocks(width), row_groups(height)};
  });
  launch(SeparableBlurFunctions::kColumns, [&](CommandEncoder& e) {
    ArgList args(e, 0);
    args.buffer(*columns)
        .i32(pad - half)
        .i32(stride)
        .buffer(*weight_buffer)
        .i32(taps)
        .texture(*destination);
    bind_transform(args, transform, inverse, transform.join_direction());
    return LaunchSize{blocks(height), row_groups(width)};
  });
}

}  // namespace

// Entry point for the blur kernels: equal sizes are blurred straight into the destination. The
// caller keeps the four tables alive and non-null for the duration of the call.
void separable_blur(const Command& command, const std::string& library_path, const Texture& source,
                    const Texture& destination, const std::array<const GaussianTable*, 4>& tables,
                    const ChannelTransform& transform, int edge_mode) {
  if (source->get_width() == destination->get_width() &&
      source->get_height() == destination->get_height()) {
    blur_same_size(command, library_path, source, destination, tables, transform, edge_mode);
    return;
  }
  // The blur works at the source's size, so a destination of another size is filled from this
  // temporary by `copy_texture`.
  const Texture blurred = TextureHolder::Make(command.get_command_queue(), source->get_desc());
  blur_same_size(command, library_path, source, blurred, tables, transform, edge_mode);
  copy_texture(command, library_path, blurred, destination);
}

}  // namespace vantrell
