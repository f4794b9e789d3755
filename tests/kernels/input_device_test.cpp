// The input kernels on PoCL: device maths equal the shared host maths; camera profiles from
// files made by the profile-file writer.
#include "kernels/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "framework/shaders/shared/input.h"
#include "profiles/profile_payload_key.h"
#include "src/profile_files/writer/lut_image.h"
#include "src/profile_files/writer/profile_writer.h"
#include "tests/kernels/state_kernel_fixture.h"
#include "tests/support/host_lut3d.h"
#include "tests/support/temp_folder.h"

namespace vantrell {
namespace {

using testing::colour_ramp;
using testing::map_pixels;

// Runs the input kernels on a device and compares their pixels with the same formulas evaluated on
// the host over one colour ramp. For the source boost and white balance, the state is mapped to
// kernel arguments once and those arguments feed the host formula, so the tests compare the maths
// and not the mapping. For camera profiles, the fixture installs a random key, tests write small
// cubes to a temporary folder under that key, and the kernel loads them through a state that names
// the file. A profile that cannot be loaded must give an exact copy of the source.
State developer_state(float contrast, float midtone, float color_contrast, float boost) {
  State state;
  auto& d = state.input.developer;
  d.enabled = true;
  d.contrast.value = contrast;
  d.midtone_point.value = midtone;
  d.color_contrast.value = color_contrast;
  d.color_boost.value = boost;
  return state;
}

class InputDeviceTest : public testing::StateKernelDeviceTest {
 protected:
  // The key is installed before a test body runs, because profile files are written with key_ and
  // read back through the installed key. The two must match for a cube to load.
  void SetUp() override {
    key_.resize(32);
    std::random_device random;
    // The cast keeps the low eight bits of each draw, so 0x1234 would give the byte 0x34.
    for (auto& byte : key_) byte = static_cast<std::uint8_t>(random());
    set_profile_payload_key(key_);
  }
  // The installed key lives outside the fixture, so it is replaced with an empty one to keep it
  // from reaching later tests in the same process.
  void TearDown() override { set_profile_payload_key({}); }

  // A camera profile file holding the cube under the key; returns the state naming it.
  State profile_state(const std::string& name, const profile_writer::LutCube& cube,
                      const Bytes& key) {
    // The name serves both as the file name and as the nsid entry. The key is a parameter so that
    // a test can write a file under a key other than the installed one.
    profile_writer::write_profile_file(
        folder_ / name,
        profile_writer::make_clut_bytes({{"nsid", name}}, profile_writer::encode_lut_image(cube),
                                        key));
    return named_state(name);
  }
  // Creates no file, so a test can point at one that is missing or that it wrote itself.
  State named_state(const std::string& name) {
    State state;
    state.input.camera.profile.set_storage_dir_path(folder_.path() + "/");
    state.input.camera.profile.local_path = name;
    return state;
  }

  testing::TempFolder folder_;
  Bytes key_;
};

TEST_F(InputDeviceTest, DeveloperOffDoublesAtOneStopAndClamps) {
  State state;
  state.input.camera.exposure.compensation = 1.0f;
  // One stop doubles the colour: 0.2 becomes 0.4, and 0.6 becomes 1.2 and is clamped to 1. Alpha
  // stays at 0.3.
  const std::vector<float> out = run<SourceBoost>(state, {0.2f, 0.6f, 0.2f, 0.3f}, 1, 1);
  expect_near(out, {0.4f, 1.0f, 0.4f, 0.3f}, 1e-6f);
}

TEST_F(InputDeviceTest, SourceBoostEqualsTheHostMaths) {
  // The default state covers the developer being off; the others mix signs and range ends. A
  // colour contrast of 100 is the neutral value, not 0.
  const State cases[] = {State{}, developer_state(0, 0, 100, 0), developer_state(60, -20, 100, 40),
                         developer_state(-80, 30, 25, -70), developer_state(100, 50, 0, 100)};
  const std::vector<float> pixels = colour_ramp();
  for (const State& state : cases) {
    const SourceBoost::Args a = SourceBoost::args(state);
    SCOPED_TRACE(::testing::Message() << a.gain << " " << a.base_line_in << " " << a.gain_color
                                      << " " << a.color_boost);
    expect_near(run<SourceBoost>(state, pixels), map_pixels(pixels, [&](vntr_float4 c) {
                                  return vntr_source_boost(c, a.exposure, a.gain, a.base_line_in,
                                                           a.gain_color, a.color_boost,
                                                           a.developer_enabled);
                                }),
                                1e-4f);
  }
}

TEST_F(InputDeviceTest, WhiteBalanceIsTheIdentityAtZeroAndEqualsTheHostMaths) {
  const std::vector<float> pixels = colour_ramp();
  // Zero settings still clamp the colour, so the expected picture is the clamped ramp and not the
  // ramp itself.
  const std::vector<float> clamped = map_pixels(pixels, vntr_clamp01_rgb);
  expect_near(run<WBKernel>(State{}, pixels), clamped, 1e-5f);

  State state;
  state.input.wb.temperature.value = 70.0f;
  state.input.wb.tint.value = -35.0f;
  const WBKernel::Args a = WBKernel::args(state);
  expect_near(run<WBKernel>(state, pixels), map_pixels(pixels, [&](vntr_float4 c) {
                                return vntr_input_white_balance(c, a.temperature, a.tint);
                              }),
                              1e-4f);
}

TEST_F(InputDeviceTest, AnIdentityCameraProfileReturnsItsInput) {
  const State state = profile_state("identity.clut", profile_writer::identity_cube(4), key_);
  const std::vector<float> pixels = colour_ramp();
  // Proves that the profile was loaded. Without this check, the plain copy made when there is no
  // profile could pass for an identity lookup. No textures are needed, as this kernel is never
  // processed.
  EXPECT_TRUE(CameraProfileKernel(queue(), state, nullptr, nullptr).get_profile());
  expect_near(run<CameraProfileKernel>(state, pixels),
                              map_pixels(pixels, vntr_clamp01_rgb), 1e-4f);
}

TEST_F(InputDeviceTest, CameraProfileLooksEachColourUpAndKeepsAlpha) {
  // Entry (r, g, b) holds (b, r, g): the channels rotate.
  profile_writer::LutCube cube = profile_writer::identity_cube(4);
  // The right side is built from the old values before it is assigned, so no channel is
  // overwritten too early. Entry (0, 1/3, 1) becomes (1, 0, 1/3).
  for (auto& e : cube.entries) e = {e[2], e[0], e[1]};
  const State state = profile_state("rotate.clut", cube, key_);
  const std::vector<float> pixels = colour_ramp();
  expect_near(run<CameraProfileKernel>(state, pixels), map_pixels(pixels, [](vntr_float4 c) {
                                // The table covers 0 to 1, so the colour is clamped before the
                                // rotation, while alpha is taken from the unclamped input.
                                const vntr_float4 k = vntr_clamp01_rgb(c);
                                return vntr_make_float4(k.z, k.x, k.y, c.w);
                              }),
                              1e-4f);
}

// A curved table is interpolated between its entries as shared/lut3d.h says, each of the four
// pixels of a work item and the last ones of a row (the ramp is 67 wide).
TEST_F(InputDeviceTest, CameraProfileInterpolatesACurvedTableBetweenItsEntries) {
  profile_writer::LutCube cube = profile_writer::identity_cube(3);
  // The entry at (0.5, 0.5, 0.5) holds 0.25, about 0.707, and 0.25 + 0.1 = 0.35. The product term
  // makes the third channel depend on all three inputs.
  for (auto& e : cube.entries) e = {e[0] * e[0], std::sqrt(e[1]), 0.5f * e[2] + 0.4f * e[0] * e[1]};
  const State state = profile_state("curved.clut", cube, key_);
  // The host lookup uses the texels the kernel itself reads, so any rounding from storing the cube
  // in a file affects both sides alike and just the interpolation is compared.
  const Texture table = CameraProfileKernel(queue(), state, nullptr, nullptr).get_profile()->get_clut()->get_texture();
  const int n = int(table->get_width());
  // Four floats per texel, so an edge of 3 needs 3 * 3 * 3 * 4 = 108. The cast comes first so that
  // the product is computed in size_t.
  std::vector<float> texels(std::size_t(n) * n * n * 4);
  table->read(texels.data(), 0);
  const std::vector<float> pixels = colour_ramp();
  expect_near(run<CameraProfileKernel>(state, pixels), map_pixels(pixels, [&](vntr_float4 c) {
                const vntr_float4 t = testing::host_lut3d_lookup(texels, n, c);
                return vntr_make_float4(t.x, t.y, t.z, c.w);
              }),
              1e-4f);
}

TEST_F(InputDeviceTest, EmptyMissingOrWronglyKeyedCameraProfilesCopyTheSourceExactly) {
  Bytes wrong = key_;
  // Flipping one bit makes the key differ from the installed one whatever the random bytes were.
  wrong[5] ^= 0x40;
  // The file exists but holds no bytes, which is a different failure from the missing file below.
  profile_writer::write_profile_file(folder_ / "empty.clut", {});
  const State cases[] = {State{}, named_state("missing.clut"),
                         profile_state("wrong-key.clut", profile_writer::identity_cube(2), wrong),
                         named_state("empty.clut")};
  const std::vector<float> pixels = colour_ramp();
  for (const State& state : cases) {
    SCOPED_TRACE(state.input.camera.profile.get_storage_path());
    // Declared outside the macro, because ASSERT_NO_THROW runs its statement in an inner scope and
    // the result is needed afterwards.
    std::vector<float> out;
    ASSERT_NO_THROW(out = run<CameraProfileKernel>(state, pixels));
    // Exact equality, because the fallback is a copy: there is no lookup, so no tolerance is
    // needed.
    EXPECT_EQ(out, pixels);
  }
}

}  // namespace
}  // namespace vantrell
