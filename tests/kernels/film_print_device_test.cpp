// The print kernels on PoCL: the rendered table against the host curves, the image step.

#include "kernels/film_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/shaders/shared/film_print.h"
#include "tests/kernels/pixel_fixture.h"
#include "tests/support/device_fixture.h"
#include "tests/support/host_lut3d.h"

namespace vantrell {
namespace {

using Pixels = std::vector<float>;

using testing::kRampHeight;
using testing::kRampWidth;
// Renders the print table and the image on the device and checks the two stages apart. On colours
// that sit on table entries, the host curves alone predict both the table and the image; on other
// colours, the table is read back and interpolated on the host, so that only the lookup and the
// final mix are compared. The default settings must return the source bits unchanged. The table
// exists only once process() has run, so the tests read it after that call.
constexpr int kLast = 64;  // the print table's last entry

// Colours on the print table's grid (whole multiples of 1/64), where the table lookup is
// exactly the entry; alpha 0.1 .. 0.9.
Pixels grid_ramp() {
  Pixels pixels;
  for (std::uint64_t y = 0; y < kRampHeight; ++y) {
    for (std::uint64_t x = 0; x < kRampWidth; ++x) {
      // The remainder keeps red and blue on the 65 entries 0 to 64: x = 64 gives exactly 1 and x =
      // 65 starts again at 0. Blue also moves with y, so that rows differ in more than green.
      pixels.insert(pixels.end(), {float(x % (kLast + 1)) / kLast, float(y) / kLast,
                                   float((x + 2 * y) % (kLast + 1)) / kLast,
                                   0.1f + 0.8f * float(x) / float(kRampWidth)});
    }
  }
  return pixels;
}

// Contrast and density are in percent, and model is the enum's number (100 is
// VNTR_ContrastPrintModel). Print density is the same for each state built here.
State print_state(float exposure, bool emulation, float contrast, float density, int model) {
  State state;
  auto& print = state.print_options;
  print.exposure = exposure;
  print.print_film_emulation = emulation;
  print.tonal_contrast.value = contrast;
  print.color_density.value = density;
  print.print_density = 3.6f;
  print.print_model = static_cast<VNTR_PrintExposureModel>(model);
  return state;
}

class FilmPrintDeviceTest : public testing::DeviceTest {};

TEST_F(FilmPrintDeviceTest, TableAndImageEqualHostMaths) {
  const State states[] = {print_state(1.37f, false, 20.0f, -35.0f, 200),
                          print_state(-2.2f, true, -10.0f, 60.0f, 100),
                          print_state(0.002f, false, 0.0f, 0.0f, 100)};
  const Pixels pixels = grid_ramp();
  for (const State& state : states) {
    const auto& print = state.print_options;
    SCOPED_TRACE(print.exposure);
    const Texture source = texture(kRampWidth, kRampHeight, pixels);
    const Texture destination = blank(kRampWidth, kRampHeight);
    FilmPrintKernel kernel(queue(), state, source, destination, true);
    kernel.process();
    const auto table_args = impl::FilmPrintKernelProfile::args(print);
    // The host curves get the very arguments the table kernel is built from, in the units the
    // shader uses.
    const auto entry = [&](float r, float g, float b) {
      return vntr_print_table_entry({r, g, b, 1.0f}, table_args.exposure,
                                    table_args.print_film_emulation, table_args.contrast,
                                    table_args.print_density, table_args.color_density,
                                    table_args.model);
    };

    const Texture print_table = kernel.get_print_table();
    Pixels table(65u * 65u * 65u * 4u);
    // read() is given a pointer without a size, so the length has to be right before the copy.
    ASSERT_EQ(print_table->get_length(), table.size() * sizeof(float));
    print_table->read(table.data(), 0);
    // Red runs fastest, then green, then blue: entry 4291 = 1 + 65 + 4225 is (1/64, 1/64, 1/64).
    // The step of 7 shares no factor with 65, so the sample does not stay in a few columns while
    // it skips most of the entries.
    for (std::size_t i = 0; i < table.size() / 4; i += 7) {
      const float r = float(i % 65) / kLast, g = float(i / 65 % 65) / kLast,
                  b = float(i / (65 * 65)) / kLast;
      const vntr_float4 e = entry(r, g, b);
      ASSERT_NEAR(table[i * 4], e.x, 1e-4f) << i;
      ASSERT_NEAR(table[i * 4 + 1], e.y, 1e-4f) << i;
      ASSERT_NEAR(table[i * 4 + 2], e.z, 1e-4f) << i;
    }

    const float opacity = FilmPrintKernel::args(print, {}).opacity;
    expect_near(read(destination), testing::map_pixels(pixels, [&](vntr_float4 in) {
                  // No interpolation is needed here because the pixels lie on the grid.
                  return vntr_print_apply(in, entry(in.x, in.y, in.z), opacity);
                }),
                1e-4f);
  }
}

// Between the entries (and outside [0, 1]) the image step interpolates the rendered table as
// shared/lut3d.h says, each of the four pixels of a work item and the last ones of a row.
TEST_F(FilmPrintDeviceTest, ImageInterpolatesTheTableBetweenEntries) {
  const State state = print_state(1.37f, false, 20.0f, -35.0f, 200);
  const Pixels pixels = testing::colour_ramp();
  const Texture source = texture(kRampWidth, kRampHeight, pixels);
  const Texture destination = blank(kRampWidth, kRampHeight);
  FilmPrintKernel kernel(queue(), state, source, destination, true);
  kernel.process();
  constexpr int n = kLast + 1;
  Pixels table(std::size_t(n) * n * n * 4);
  kernel.get_print_table()->read(table.data(), 0);
  const float opacity = FilmPrintKernel::args(state.print_options, {}).opacity;
  expect_near(read(destination), testing::map_pixels(pixels, [&](vntr_float4 in) {
                // The lookup uses the table as the device rendered it, so an error in the curves
                // cannot show up here as an interpolation error.
                return vntr_print_apply(in, testing::host_lut3d_lookup(table, n, in), opacity);
              }),
              1e-4f);
}

TEST_F(FilmPrintDeviceTest, DefaultsLeaveTheImageAsItIs) {
  Pixels pixels = grid_ramp();
  // Moves values off the 1/64 grid by up to 0.004. The period of 5 against four channels gives a
  // channel different offsets from pixel to pixel, alpha included.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] += 0.001f * float(i % 5);
  const Texture source = texture(kRampWidth, kRampHeight, pixels);
  const Texture destination = blank(kRampWidth, kRampHeight);
  FilmPrintKernel kernel(queue(), State{}, source, destination, true);
  // An update with unchanged defaults before the launch must not alter the result either.
  kernel.update(State{});
  kernel.process();
  const Pixels out = read(destination);
  // Compares bits, so even a rounding error in the last place or a changed sign of zero fails.
  EXPECT_EQ(std::memcmp(out.data(), pixels.data(), pixels.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace vantrell
