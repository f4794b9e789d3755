/*
 * Holds one weight table per channel and passes all four to the shared separable blur together
 * with the channel transform and edge mode. The constructors and the setter build the tables
 * through the same code, so radii and tables stay matched.
 */
#include "gpu/kernels/gaussian_blur.h"

#include "gpu/kernels/separable_blur.h"

namespace vantrell {

GaussianBlur::GaussianBlur(QueueHandle queue, Texture source, Texture destination,
                           const std::array<float, 4>& radius, const ChannelTransform& transform,
                           int edge_mode, float accuracy, bool wait_completed,
                           std::string library_path)
    : UnaryKernel(queue, kName, std::move(source), std::move(destination),
                  transform, wait_completed, std::move(library_path)),
      radius_(radius),
      edge_mode_(edge_mode),
      accuracy_(accuracy) {
  // The tables depend on `accuracy_`, so they are built here, after the members are initialised.
  set_radius(radius);
}

// The fourth radius of 0 gives alpha an identity table, which leaves it unblurred.
GaussianBlur::GaussianBlur(QueueHandle queue, Texture source, Texture destination, float radius,
                           const ChannelTransform& transform, int edge_mode, float accuracy,
                           bool wait_completed, std::string library_path)
    : GaussianBlur(queue, std::move(source), std::move(destination), {radius, radius, radius, 0.0f},
                   transform, edge_mode, accuracy, wait_completed, std::move(library_path)) {}

void GaussianBlur::set_radius(const std::array<float, 4>& radius) {
  radius_ = radius;
  // Radius 2 at accuracy 0.001 gives a half width of ceil(2 x 3.72) = 8, so 17 taps.
  for (std::size_t c = 0; c < 4; ++c) tables_[c] = gaussian_blur_table(radius[c], accuracy_);
}

void GaussianBlur::run(const Texture& target) {
  separable_blur(*this, get_library_path(), get_source(), target,
                 {&tables_[0], &tables_[1], &tables_[2], &tables_[3]}, get_channel_transform(),
                 edge_mode_);
}

}  // namespace vantrell
