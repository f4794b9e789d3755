// Every kernel gives the same result in place (source = destination, or the destination an
// extra input) as into a separate texture. A new kernel adds a row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/random.h"
#include "framework/shaders/shared/blend_modes.h"
#include "gpu/kernels/blend_kernel.h"
#include "gpu/kernels/edges_detector.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/film_grain_generator.h"
#include "gpu/kernels/gaussian_blur.h"
#include "gpu/kernels/morphology.h"
#include "gpu/kernels/optical_resolution.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/kernels/resample_kernel.h"
#include "gpu/kernels/saturation_average.h"
#include "kernels/bloom.h"
#include "kernels/ca_reduction.h"
#include "kernels/clipping_colors.h"
#include "kernels/color_checker.h"
#include "kernels/color_head.h"
#include "kernels/false_colors.h"
#include "kernels/film_compression.h"
#include "kernels/film_damage.h"
#include "kernels/film_expand.h"
#include "kernels/film_print.h"
#include "kernels/film_profile.h"
#include "kernels/gate_weave.h"
#include "kernels/grain.h"
#include "kernels/halation.h"
#include "kernels/halation_bloom_mixer.h"
#include "kernels/input.h"
#include "kernels/output_blend.h"
#include "kernels/overlay.h"
#include "kernels/overscan.h"
#include "kernels/overscan_assembly.h"
#include "resources/gates_cache.h"
#include "kernels/stream_transform.h"
#include "kernels/vignette.h"
#include "tests/kernels/film_profile_fixtures.h"
#include "tests/kernels/stream_transform_fixtures.h"
#include "tests/support/device_fixture.h"

namespace vantrell {
namespace {

// Runs a table of kernel cases on the device, each one twice with the same input pixels: once from
// a source into a separate texture, once with one texture as both source and destination. The two
// read-backs must agree with zero tolerance, which is why the cases that seed the random generator
// do so inside their own lambda. The settings and extra inputs are built before the table and
// captured by reference, so a case that needs other settings changes a copy. Each case gets new
// textures, so no output carries over to the next.
class InPlaceDeviceTest : public testing::DeviceTest {};

TEST_F(InPlaceDeviceTest, InPlaceEqualsOutOfPlace) {
  using Run = std::function<void(QueueHandle, const Texture&, const Texture&)>;
  struct Case {
    std::string name;
    // Takes the queue, the source and the destination, in that order. The loop calls it twice, so
    // whatever a lambda sets up must come out the same on the second call.
    Run run;
    // False just skips the check that the output differs from the input; it does not demand an
    // unchanged picture. Left true, it stops a kernel that does nothing from passing, since a
    // plain copy also matches itself in place.
    bool changes = true;  // the case changes the picture
  };
  // Frame-sized, so it can fill the source slot when the texture under test takes the place of an
  // extra input. No case passes it as the destination.
  const Texture overlay = texture(kW, kH, ramp(kW, kH));
  // An effect state under which every effect kernel changes the picture.
  State effect;
  // Half a stop, which the source boost turns into a scale of 2^0.5, about 1.41.
  effect.input.camera.exposure.compensation = 0.5f;
  // With the developer off, the source boost applies just the exposure and the clamp, so the
  // contrast and colour settings below would have no effect there.
  effect.input.developer.enabled = true;
  effect.input.developer.contrast.value = 40.0f;
  effect.input.developer.color_boost.value = 30.0f;
  // At zero, white balance is no more than a clamp, and its case could then fail the check for a
  // changed picture.
  effect.input.wb.temperature.value = 50.0f;
  effect.expand.blacks.value = 10.0f;
  effect.halation_options.enabled = true;
  // Tied to the frame height, so the setting follows if the size of the test frame changes.
  effect.halation_options.basic_size = float(kH);
  effect.bloom_options.enabled = true;
  const fixtures::FilmProfileFiles files;
  // Three cubes that are easy to tell apart: a flat 0.2, a channel rotation and a flat 0.7. The
  // rotation turns (0.1, 0.5, 0.9) into (0.9, 0.1, 0.5).
  effect.film = files.record("in-place", {fixtures::constant_cube(0.2f),
                                          fixtures::cube_of([](const fixtures::Rgb& c) {
                                            return fixtures::Rgb{c[2], c[0], c[1]};
                                          }),
                                          fixtures::constant_cube(0.7f)});
  effect.film.iso_index = 0.3f;
  effect.print_options.print_film_emulation = true;
  effect.grain_options.canvas_size = {2.0f * kW, 2.0f * kH};
  effect.print_options.color_head.yellow.value = 30.0f;
  effect.print_options.color_head.cyan.value = -10.0f;
  effect.print_options.toning.enabled = true;
  effect.print_options.toning.highlights.value = 50.0f;
  effect.print_options.saturation.value = 40.0f;
  effect.vignette_options.exposure.value = -1.0f;
  // Kept apart from the effect state; just the output blend and gate weave cases read it.
  State views;
  views.output.opacity.value = 40.0f;
  views.gate_weave.scale = 0.95f;
  views.gate_weave.translate_x = 0.05f;
  views.gate_weave.angle = 0.1f;
  // Goes in as an extra input and never as the destination, so its size need not match the frame.
  const Texture narrow_overlay = texture(10, kH, picture(10, kH));
  // The lambdas that capture by reference rely on the states and overlays above, which live until
  // the test ends. Moving the table out of this function would leave those references dangling.
  const std::vector<Case> cases = {
      {"Pass", [](auto q, auto& s, auto& d) { PassKernel(q, s, d).process(); }, false},
      {"StreamTransform", [](auto q, auto& s, auto& d) {
         StreamTransform(q, s, d, fixtures::affine_table_space("in place"), VNTR_Forward, 0.8f)
             .process();
       }},
      {"FilmGrainGenerator", [](auto q, auto& s, auto& d) {
         // Seeded on each call, before the kernel is built, so both runs draw the same numbers.
         // Seeding once outside the lambda would let the second run continue where the first
         // stopped, and the exact comparison would fail.
         random::seed_all(9);
         FilmGrainGenerator(q, {1, 1.6f, 1.2f, 1, 0.5f, 1.0f, false}, s, d).process();
       }},
      {"Erode size 0", [](auto q, auto& s, auto& d) { ErodeKernel(q, s, d, 0, 2).process(); }, false},
      {"Resample bilinear", [](auto q, auto& s, auto& d) { ResampleKernel(q, s, d, 0).process(); }, false},
      {"Resample box", [](auto q, auto& s, auto& d) { ResampleKernel(q, s, d, 3).process(); }, false},
      {"Blend bilinear over source", [&](auto q, auto& s, auto& d) {
         BlendKernel(q, s, d, overlay, nullptr, 0.6f, VNTR_BLEND_OVERLAY, 0).process();
       }},
      {"Blend bilinear onto overlay", [&](auto q, auto& s, auto& d) {
         // The fixed overlay fills the source slot and the texture under test goes in as the blend
         // layer, so in place the destination aliases the extra input instead of the source.
         BlendKernel(q, overlay, d, s, nullptr, 0.6f, VNTR_BLEND_OVERLAY, 0).process();
       }},
      {"FastBlur", [](auto q, auto& s, auto& d) { FastBlur(q, s, d, 3.5f, 0).process(); }},
      {"FastBlur wide", [](auto q, auto& s, auto& d) { FastBlur(q, s, d, 2.0f, 1).process(); }},
      {"FastBlur huge", [](auto q, auto& s, auto& d) { FastBlur(q, s, d, 268.8f, 0).process(); }},
      {"GaussianBlur", [](auto q, auto& s, auto& d) {
         // Built with empty textures and given the real ones in process, while the next case binds
         // them in the constructor, so both ways of passing textures are run.
         GaussianBlur(q, {}, {}, {2.5f, 1.3f, 0.0f, 0.7f}, log_transform(), 0, 1e-8f).process(s, d);
       }},
      {"GaussianBlur zero edge", [](auto q, auto& s, auto& d) {
         GaussianBlur(q, s, d, 2.0f, ChannelTransform{}, 1).process();
       }},
      {"OpticalResolution", [](auto q, auto& s, auto& d) {
         OpticalResolution(q, {0.9f, 0.9f, 0.9f}, ChannelTransform{}).process(s, d);
       }},
      {"Erode", [](auto q, auto& s, auto& d) { ErodeKernel(q, s, d, 1, 2).process(); }},
      {"Dilate", [](auto q, auto& s, auto& d) { DilateKernel(q, s, d, 2, 1).process(); }},
      {"SaturationAverage", [](auto q, auto& s, auto& d) { SaturationAverage(q, {}, {}, 3, 2).process(s, d); }},
      {"EdgesDetector", [](auto q, auto& s, auto& d) {
         EdgesDetector(q, {0.5f, 2.0f, 1.5f, 2.0f}).process(s, d);
       }},
      {"Resample smooth", [](auto q, auto& s, auto& d) { ResampleKernel(q, s, d, 2).process(); }},
      {"Blend bicubic over source", [&](auto q, auto& s, auto& d) {
         BlendKernel(q, s, d, overlay, nullptr, 0.6f, VNTR_BLEND_OVERLAY, 1).process();
       }},
      {"Blend bicubic onto overlay", [&](auto q, auto& s, auto& d) {
         // The texture under test is the overlay (and the destination).
         BlendKernel(q, overlay, d, s, nullptr, 0.6f, VNTR_BLEND_NORMAL, 1).process();
       }},
      {"SourceBoost", [&](auto q, auto& s, auto& d) { SourceBoost(q, effect, s, d).process(); }},
      {"CameraProfile without a profile", [&](auto q, auto& s, auto& d) {
         // The effect state names no camera profile, so the kernel copies its source and the check
         // for a changed picture has to be off.
         CameraProfileKernel(q, effect, s, d).process();
       }, false},
      {"WhiteBalance", [&](auto q, auto& s, auto& d) { WBKernel(q, effect, s, d).process(); }},
      {"FilmCompression", [&](auto q, auto& s, auto& d) { FilmCompression(q, effect, s, d).process(); }},
      {"FilmExpand", [&](auto q, auto& s, auto& d) { FilmExpandKernel(q, effect, s, d).process(); }},
      {"Halation", [&](auto q, auto& s, auto& d) { HalationKernel(q, effect).process(s, d); }},
      {"FilmBloom", [&](auto q, auto& s, auto& d) { FilmBloomKernel(q, effect).process(s, d); }},
      {"HalationBloomMixer", [&](auto q, auto& s, auto& d) {
         HalationBloomMixer(q, effect).process(s, d);
       }},
      {"CAReduction", [&](auto q, auto& s, auto& d) { CAReductionKernel(q, effect).process(s, d); }},
      {"FilmProfile", [&](auto q, auto& s, auto& d) { FilmProfileKernel(q, effect, s, d).process(); }},
      {"FilmNormalize", [](auto q, auto& s, auto& d) { FilmNormalizeKernel(q, s, d, false).process(); }},
      {"FilmPrint", [&](auto q, auto& s, auto& d) { FilmPrintKernel(q, effect, s, d).process(); }},
      {"FilmGrain", [&](auto q, auto& s, auto& d) {
         random::seed_all(9);
         FilmGrainKernel(q, effect, s, d).process();
       }},
      {"ScanGrain", [&](auto q, auto& s, auto& d) {
         random::seed_all(9);
         ScanGrainKernel(q, effect, s, d).process();
       }},
      {"ColorHead", [&](auto q, auto& s, auto& d) {
         ColorHeadKernel kernel(q, effect, s, d);
         // The mask is set by its own call, which has to come before process for this run to use
         // it.
         kernel.set_overscan_mask(overlay);
         kernel.process();
       }},
      {"ColorHead onto its mask", [&](auto q, auto& s, auto& d) {
         // The texture under test is the mask (and the destination).
         ColorHeadKernel kernel(q, effect, overlay, d);
         kernel.set_overscan_mask(s);
         kernel.process();
       }},
      {"FilmSaturation", [&](auto q, auto& s, auto& d) {
         FilmSaturationKernel(q, effect, s, d).process();
       }},
      {"Vignette", [&](auto q, auto& s, auto& d) { VignetteKernel(q, effect, s, d).process(); }},
      {"OutputBlend", [&](auto q, auto& s, auto& d) {
         // The fixed overlay takes the slot of the unprocessed frame. The next case swaps the two,
         // so that the destination aliases that slot instead.
         OutputBlendKernel(q, views, overlay, s, d).process();
       }},
      {"OutputBlend onto its unprocessed frame", [&](auto q, auto& s, auto& d) {
         OutputBlendKernel(q, views, s, overlay, d).process();
       }},
      {"Overlay", [&](auto q, auto& s, auto& d) {
         OverlayKernel(q, s, d, narrow_overlay, {0.7f, true, false}, 1).process();
       }},
      {"FalseColors legend off", [](auto q, auto& s, auto& d) { FalseColorsKernel(q, false, s, d).process(); }},
      {"FalseColors legend on", [](auto q, auto& s, auto& d) { FalseColorsKernel(q, true, s, d).process(); }},
      {"ClippingColors", [](auto q, auto& s, auto& d) {
         ClippingColorsKernel(q, {0.3f, 0.7f}, s, d).process();
       }},
      {"GateWeave", [&](auto q, auto& s, auto& d) { GateWeaveKernel(q, views, s, d).process(); }},
      {"ColorChecker", [](auto q, auto& s, auto& d) {
         ColorCheckerKernel(q, color_checker_cc24, s, d).process();
       }},
      {"OverscanOverlay", [&](auto q, auto& s, auto& d) {
         OverscanOverlayKernel(q, s, d, narrow_overlay, 0.8f).process();
       }},
      {"OverscanOverlay onto its overlay", [&](auto q, auto& s, auto& d) {
         // Overlay and destination are one texture in the in-place run, so a frame-sized texture
         // replaces the narrow overlay of the case above.
         OverscanOverlayKernel(q, overlay, d, s, 0.8f).process();
       }},
      {"Transform", [](auto q, auto& s, auto& d) {
         TransformKernel(q, {0.1f, -0.05f, 0.2f, 0.8f, 0.9f}, s, d).process();
       }},
      {"ViewportOverlay", [&](auto q, auto& s, auto& d) {
         ViewportOverlayKernel(q, s, d, narrow_overlay, {3.0f, 2.0f}).process();
       }},
      {"ViewportOverlay onto its overlay", [&](auto q, auto& s, auto& d) {
         ViewportOverlayKernel(q, overlay, d, s, {0.0f, 0.0f}).process();
       }},
      {"FilmDamage", [&](auto q, auto& s, auto& d) {
         random::seed_all(9);
         // A copy, because the effect state is shared by reference: enabling film damage on the
         // original would carry over into the cases that run later.
         State on = effect;
         on.film_damage.enabled = true;
         on.film_damage.amount_jitter = false;
         // Specks of about a pixel on this frame: enough of them to hit some pixels.
         for (auto& type : on.film_damage.get_damage_types()) type.amount.value = 64.0f;
         FilmDamageKernel(q, on, s, d).process();
       }},
      {"Overscan", [&](auto q, auto& s, auto& d) {
         // The same gate and perforation draws on both runs.
         get_gates_cache()->refresh();
         random::seed_all(9);
         // Copied for the same reason as in the film damage case, so overscan stays off in the
         // shared state.
         State on = effect;
         on.overscan.enabled = true;
         OverscanKernel(q, on, s, d).process();
       }},
  };
  const std::vector<float> pixels = picture(kW, kH);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Texture source = texture(kW, kH, pixels);
    const Texture separate = blank(kW, kH);
    c.run(queue(), source, separate);
    // A second upload instead of the first source, so a kernel that wrote to its source in the
    // first run cannot alter the input of this one.
    const Texture in_place = texture(kW, kH, pixels);
    // With one texture in both roles, a kernel that reads a pixel after overwriting it can give a
    // different picture, which the comparison below picks up.
    c.run(queue(), in_place, in_place);
    const std::vector<float> expected = read(separate);
    EXPECT_EQ(read(source), pixels);  // the out-of-place run left its source alone
    // Whole pictures are compared, so a single differing value is enough to pass.
    if (c.changes) {
      EXPECT_NE(expected, pixels);
    }
    // The separate run is the reference. With zero tolerance even 0.5 against 0.5000001 fails, so
    // both runs must end in the same values.
    expect_near(read(in_place), expected, 0.0f);
  }
}

}  // namespace
}  // namespace vantrell
