/*
 * Flattens a colour chart once, at construction, into a float buffer and binds it with the chart's
 * row and column counts at each setup.
 */
#include "kernels/color_checker.h"

#include "gpu/arg_list.h"

namespace vantrell {

ColorCheckerKernel::Args ColorCheckerKernel::args(const Chart& chart) {
  // The first row alone gives the column count, so rows must be equally long to agree with the
  // map; an empty chart gives 0 and 0.
  return {static_cast<std::int32_t>(chart.size()),
          static_cast<std::int32_t>(chart.empty() ? 0 : chart.front().size())};
}

std::vector<float> ColorCheckerKernel::color_map(const Chart& chart) {
  std::vector<float> map;
  for (const auto& row : chart) {
    for (const math::float3& patch : row) map.insert(map.end(), {patch.x(), patch.y(), patch.z()});
  }
  return map;
}

ColorCheckerKernel::ColorCheckerKernel(QueueHandle queue, const Chart& chart, Texture source,
                                       Texture destination, bool wait_completed,
                                       std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      args_(args(chart)) {
  const std::vector<float> map = color_map(chart);
  // The size is in bytes: 4 rows of 6 patches make 72 floats.
  color_map_ = MemoryHolder::Make(queue, map.data(), map.size() * sizeof(float));
}

void ColorCheckerKernel::setup(CommandEncoder& encoder) {
  ArgList(encoder, 2).buffer(color_map_).i32(args_.rows).i32(args_.columns);
}

}  // namespace vantrell
