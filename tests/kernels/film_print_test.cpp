// The print kernels on the recording back end (argument tables, opacity, when the table is
// rendered) and the print curves through the shared header.

#include "kernels/film_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "framework/shaders/shared/film_print.h"
#include "kernels/print_table_cache.h"
#include "tests/kernels/launch_args.h"
#include "tests/support/recording_fixture.h"

namespace vantrell {
namespace {

using recording::Launch;

// Covers the print kernels without a device. The first tests read the recorded launches to see
// which arguments are sent and when the three table launches run, which depends on a cache shared
// by the whole process. The later ones call the table's host maths directly and check its shape:
// rising channels, rising exposure, an identity at neutral settings and different models. Since
// launches pile up on the back end, a test clears them before the step it wants to observe.
class FilmPrintTest : public testing::RecordingTest {
 protected:
  // Tables of earlier tests' back ends stay out.
  void SetUp() override {
    RecordingTest::SetUp();
    // A hit on a table left by an earlier test would drop the render launches that these tests
    // count. The base SetUp runs first so that the back end is ready.
    impl::print_table_cache::instance().clear();
  }

  Texture frame() const { return texture(8, 4); }

  // Kernel names in launch order, so that one comparison checks both which kernels ran and their
  // sequence.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& launch : backend_->launches()) out.push_back(launch.kernel_name);
    return out;
  }
};

TEST_F(FilmPrintTest, ArgumentTables) {
  State state;
  auto& print = state.print_options;
  print.exposure = -1.25f;
  print.print_density = 3.5f;
  print.tonal_contrast.value = 25.0f;
  print.color_density.value = -40.0f;
  print.print_film_emulation = true;
  print.print_model = VNTR_ContrastPrintModel;
  FilmPrintKernel kernel(queue_, state, frame(), frame());
  // Cleared after construction, so the four launches below belong to process(): with no update()
  // before it, process() renders the missing table itself.
  backend_->clear();
  kernel.process();
  const auto launches = backend_->launches();
  // Fatal, because the indexing below needs all four launches.
  ASSERT_EQ(launches.size(), 4u);
  EXPECT_EQ(launches[0].kernel_name, "kernel_make3DLut");
  EXPECT_EQ(launches[1].kernel_name, "kernel_make3DLut");

  const Launch& table = launches[2];
  EXPECT_EQ(table.kernel_name, "kernel_film_print_lut");
  // The table kernel must not read and write the same texture; its output at index 1 is the table
  // that the kernel hands out.
  EXPECT_NE(texture_arg(table, 0), texture_arg(table, 1));
  EXPECT_EQ(texture_arg(table, 1), kernel.get_print_table().get());
  for (int i : {0, 1}) {
    const TextureDesc desc = texture_arg(table, i)->get_desc();
    EXPECT_EQ(desc.type, kTexture3D);
    EXPECT_EQ(desc.width, 65u);
  }
  // Contrast 25 and colour density -40 arrive divided by a hundred, while exposure and print
  // density go through as they are.
  testing::expect_scalar_args(table, 2, {-1.25f, true, 0.25f, 3.5f, -0.4f, std::int32_t{100}});
  EXPECT_EQ(table.size, (LaunchSize{65, 65, 65}));

  const Launch& image = launches[3];
  EXPECT_EQ(image.kernel_name, "kernel_film_print");
  EXPECT_EQ(texture_arg(image, 2), kernel.get_print_table().get());
  // The tolerance of 0 demands an opacity of exactly 1.
  testing::expect_scalar_args(image, 3, {1.0f}, 0.0f);
  EXPECT_EQ(image.size, (LaunchSize{1, 4, 1}));  // eight pixels per work item
  // The image step depends on the table, so the kernel has to report it as an input besides the
  // source.
  EXPECT_EQ(kernel.get_extra_inputs().at(0), kernel.get_print_table());
}

TEST_F(FilmPrintTest, Opacity) {
  struct Case {
    const char* what;
    bool emulation;
    float exposure, contrast, density, opacity;
  } cases[] = {
      {"defaults", false, 0.0f, 0.0f, 0.0f, 0.0f},
      {"emulation", true, 0.0f, 0.0f, 0.0f, 1.0f},
      {"exposure 3", false, 3.0f, 0.0f, 0.0f, 1.0f},
      {"exposure -3", false, -3.0f, 0.0f, 0.0f, 1.0f},
      {"exposure 0.003", false, 0.003f, 0.0f, 0.0f, std::log(1.5f)},
      {"contrast 1 of 50", false, 0.0f, 1.0f, 0.0f, 1.0f},
      {"colour density -0.1 of 100", false, 0.0f, 0.0f, -0.1f, std::log(1.0f + 0.5f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    State state;
    state.print_options.print_film_emulation = c.emulation;
    state.print_options.exposure = c.exposure;
    state.print_options.tonal_contrast.value = c.contrast;
    state.print_options.color_density.value = c.density;
    FilmPrintKernel kernel(queue_, state, frame(), frame());
    backend_->clear();
    kernel.process();
    // The image launch comes last, whatever table launches go before it, and its opacity follows
    // three textures.
    const float sent = float_arg(backend_->launches().back(), 3);
    EXPECT_NEAR(sent, c.opacity, 1e-5f);
    EXPECT_FLOAT_EQ(sent, FilmPrintKernel::args(state.print_options, {}).opacity);
  }
}

TEST_F(FilmPrintTest, TablesAreRenderedOncePerSettingsAndKeptForTheLatestFew) {
  const std::vector<std::string> render = {"kernel_make3DLut", "kernel_make3DLut",
                                           "kernel_film_print_lut"};
  State state;
  FilmPrintKernel kernel(queue_, state, frame(), frame());
  EXPECT_TRUE(names().empty());
  // Construction alone neither launches anything nor provides a table.
  EXPECT_FALSE(kernel.get_print_table());
  state.print_options.exposure = 0.5f;
  kernel.update(state);
  // update() renders at once, so the process() that follows has only the image step left.
  EXPECT_EQ(names(), render);
  EXPECT_FLOAT_EQ(float_arg(backend_->launches()[2], 2), 0.5f);
  const Texture table = kernel.get_print_table();
  backend_->clear();
  kernel.process();
  EXPECT_EQ(names(), (std::vector<std::string>{"kernel_film_print"}));

  // Another kernel (the next frame's chain) with the same print options shares the table.
  backend_->clear();
  FilmPrintKernel next(queue_, state, frame(), frame());
  next.process();
  EXPECT_EQ(names(), (std::vector<std::string>{"kernel_film_print"}));
  EXPECT_EQ(next.get_print_table(), table);

  // Other settings get a table of their own; the least recently used one goes past capacity.
  auto& cache = impl::print_table_cache::instance();
  // One table is cached already, so kCapacity new exposures make one too many, and the last of
  // them pushes out the table for 0.5, which was last used before the loop.
  for (std::size_t i = 1; i <= impl::print_table_cache::kCapacity; ++i) {
    backend_->clear();
    state.print_options.exposure = 0.5f + float(i);
    kernel.update(state);
    EXPECT_EQ(names(), render);
    EXPECT_NE(kernel.get_print_table(), table);
  }
  EXPECT_EQ(cache.size(), impl::print_table_cache::kCapacity);
  backend_->clear();
  state.print_options.exposure = 0.5f;
  kernel.update(state);
  // Rendering again for 0.5 proves that its table was the one dropped.
  EXPECT_EQ(names(), render);
}

TEST_F(FilmPrintTest, ConcurrentLookupsShareOneTable) {
  const auto args = impl::FilmPrintKernelProfile::args(State{}.print_options);
  std::vector<Texture> tables(8);
  std::vector<std::thread> threads;
  for (auto& table : tables) {
    // Each thread writes its own element, and the vector is not resized while they run, so the
    // captured references stay valid and the writes do not collide.
    threads.emplace_back([&] { table = impl::print_table_cache::instance().get(queue_, args, ""); });
  }
  // The tables may be read only after the joins.
  for (auto& thread : threads) thread.join();
  for (const auto& table : tables) EXPECT_EQ(table, tables[0]);
  // One render for eight lookups means that threads arriving during a render get its result and do
  // not start another.
  EXPECT_EQ(launches_of("kernel_film_print_lut").size(), 1u);
}

// Host maths: the table entries.

const float kExposures[] = {-3.0f, -2.4f, -1.0f, -0.3f, 0.0f, 0.3f, 1.0f, 2.4f, 3.0f};

// Contrast and density are in the shader's units here, fractions and not the percent of State.
struct Setting {
  vntr_int model;
  vntr_bool emulation;
  float contrast, density;
};

// Gives 3 * 2 * 3 * 3 = 54 settings. Model 0 is neither of the two known models and stands for the
// fallback.
std::vector<Setting> settings() {
  std::vector<Setting> out;
  for (vntr_int model : {100, 200, 0})
    for (vntr_bool emulation : {0u, 1u})
      for (float contrast : {-0.5f, 0.0f, 0.5f})
        for (float density : {-1.0f, 0.0f, 1.0f}) out.push_back({model, emulation, contrast, density});
  return out;
}

// Calls the table maths with a fixed print density of 4, so the tests vary only the other
// settings.
vntr_float4 entry(const Setting& s, float exposure, float r, float g, float b) {
  return vntr_print_table_entry({r, g, b, 1.0f}, exposure, s.emulation, s.contrast, 4.0f,
                                s.density, s.model);
}

// Values for the two channels held still while the third one moves, which gives nine pairs with
// the ends included.
const float kOthers[] = {0.0f, 0.3f, 1.0f};

TEST_F(FilmPrintTest, EveryChannelRisesAlongItsAxis) {
  for (const Setting& s : settings()) {
    for (float exposure : {-3.0f, -1.0f, 0.0f, 1.5f, 3.0f}) {
      for (float o1 : kOthers) {
        for (float o2 : kOthers) {
          vntr_float4 previous = entry(s, exposure, 0.0f, o1, o2);
          for (int i = 1; i <= 64; ++i) {
            const float v = float(i) / 64.0f;
            const vntr_float4 r = entry(s, exposure, v, o1, o2);
            const vntr_float4 g = entry(s, exposure, o1, v, o2);
            const vntr_float4 b = entry(s, exposure, o1, o2, v);
            // Only red carries its previous entry along; green and blue compute theirs again one
            // step back. Multiples of 1/64 are exact in float, so v - 1/64 is precisely the
            // earlier grid point.
            const vntr_float4 g_prev = entry(s, exposure, o1, v - 1.0f / 64.0f, o2);
            const vntr_float4 b_prev = entry(s, exposure, o1, o2, v - 1.0f / 64.0f);
            // The slack of 1e-6 lets flat stretches and rounding pass, but not a real fall.
            ASSERT_GE(r.x, previous.x - 1e-6f) << s.model << s.emulation << " " << v;
            ASSERT_GE(g.y, g_prev.y - 1e-6f) << s.model << s.emulation << " " << v;
            ASSERT_GE(b.z, b_prev.z - 1e-6f) << s.model << s.emulation << " " << v;
            previous = r;
          }
        }
      }
    }
  }
}

TEST_F(FilmPrintTest, MoreExposureBrightensEveryGrey) {
  for (const Setting& s : settings()) {
    // 1/32 is exact in float, so the sum reaches 1 without drift and white is tested too.
    for (float v = 0.0f; v <= 1.0f; v += 1.0f / 32.0f) {
      float previous = -1.0f;
      // The exposures must stay in ascending order, since each result is compared with the one
      // before.
      for (float exposure : kExposures) {
        const float y = entry(s, exposure, v, v, v).x;
        ASSERT_GE(y, previous - 1e-6f) << s.model << s.emulation << " " << v << " " << exposure;
        previous = y;
      }
    }
  }
  const Setting normal{200, 0u, 0.0f, 0.0f};
  // A table that ignored exposure would pass the loop above; these bounds demand a visible move
  // each way from 0.5.
  EXPECT_GT(entry(normal, 1.0f, 0.5f, 0.5f, 0.5f).x, 0.6f);
  EXPECT_LT(entry(normal, -1.0f, 0.5f, 0.5f, 0.5f).x, 0.4f);
}

TEST_F(FilmPrintTest, NeutralSettingsGiveTheIdentityAndEmulationDoesNot) {
  for (vntr_int model : {100, 200}) {
    const Setting neutral{model, 0u, 0.0f, 0.0f};
    for (float v : {0.0f, 0.05f, 0.18f, 0.5f, 0.9f, 1.0f}) {
      // Three different values, such as 0.18, 0.82 and 0.09, also show that the channels do not
      // mix.
      const vntr_float4 e = entry(neutral, 0.0f, v, 1.0f - v, 0.5f * v);
      EXPECT_NEAR(e.x, v, 1e-6f);
      EXPECT_NEAR(e.y, 1.0f - v, 1e-6f);
      EXPECT_NEAR(e.z, 0.5f * v, 1e-6f);
    }
    const Setting emulated{model, 1u, 0.0f, 0.0f};
    // Emulation has to change the grey even with the other settings neutral.
    EXPECT_GT(std::fabs(entry(emulated, 0.0f, 0.3f, 0.3f, 0.3f).x - 0.3f), 0.01f);
  }
}

TEST_F(FilmPrintTest, ModelsGiveDifferentTablesAndUnknownModelsSolveAsNormal) {
  for (vntr_bool emulation : {0u, 1u}) {
    for (float exposure : {-2.0f, 1.5f}) {
      float difference = 0.0f;
      for (float v = 0.0f; v <= 1.0f; v += 1.0f / 16.0f) {
        const float contrast = entry({100, emulation, 0.0f, 0.0f}, exposure, v, v, v).x;
        const float normal = entry({200, emulation, 0.0f, 0.0f}, exposure, v, v, v).x;
        // Exact equality, because an unknown model must take the same path as 200 and not just
        // come close.
        EXPECT_EQ(entry({7, emulation, 0.0f, 0.0f}, exposure, v, v, v).x, normal);
        // Keeps the largest gap over 17 greys, as the models may meet at single greys.
        difference = std::fmax(difference, std::fabs(contrast - normal));
      }
      EXPECT_GT(difference, 0.01f) << emulation << " " << exposure;
    }
  }
}

TEST_F(FilmPrintTest, ColourDensitySpreadsColoursAndKeepsGreys) {
  const vntr_float4 grey = vntr_print_color_density({0.4f, 0.4f, 0.4f, 1.0f}, 1.0f);
  EXPECT_NEAR(grey.x, 0.4f, 1e-6f);
  EXPECT_NEAR(grey.z, 0.4f, 1e-6f);
  const vntr_float4 colour = {0.6f, 0.3f, 0.2f, 0.7f};
  const vntr_float4 denser = vntr_print_color_density(colour, 0.5f);
  const vntr_float4 flatter = vntr_print_color_density(colour, -0.5f);
  // Density is judged by the gap between the largest and smallest channel, 0.6 - 0.2 = 0.4 in the
  // source.
  EXPECT_GT(denser.x - denser.z, colour.x - colour.z);
  EXPECT_LT(flatter.x - flatter.z, colour.x - colour.z);
  EXPECT_EQ(denser.w, 0.7f);
  const vntr_float4 same = vntr_print_color_density(colour, 0.0f);
  // At zero density the colour must come back exactly, not merely within rounding.
  EXPECT_EQ(same.x, colour.x);
  EXPECT_EQ(same.y, colour.y);
}

}  // namespace
}  // namespace vantrell
