#include "processor/film.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gpu/kernels/pass_kernel.h"
#include "tests/processor/chain_fixture.h"
#include "tests/processor/chain_items.h"

namespace vantrell::processor {
namespace {

class FilmTest : public testing::ChainFixture {
 protected:
  FilmTest() { short_work_names_ = false; }

  // A Film whose chains hold one probe kernel each, or nothing.
  std::shared_ptr<Film> film(bool probes) {
    auto f = std::make_shared<Film>(queue_, testing::no_steps_state(), nullptr, nullptr, nullptr, false, "");
    if (probes) {
      f->get_base()->add(probe("base_probe"), true, false);
      f->get_post()->add(probe("post_probe"), true, false);
    }
    return f;
  }

};

const std::string kPing = "Filter[Film Filter] ping texture";
const std::string kPong = "Filter[Film Filter] pong texture";

TEST_F(FilmTest, RunsBaseThenPost) {
  struct Case {
    const char* what;
    bool probes;
    bool larger_destination;
    std::vector<std::string> expected;
  } cases[] = {
      {"equal descriptions", true, false, {"base_probe:S>" + kPing, "post_probe:" + kPing + ">D"}},
      {"larger destination", true, true,
       {"base_probe:S>" + kPing, "post_probe:" + kPing + ">" + kPong,
        "kernel_vantrell_pass:" + kPong + ">D"}},
      {"no kernels", false, false,
       {"kernel_vantrell_pass:S>" + kPing, "kernel_vantrell_pass:" + kPing + ">D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    auto f = film(c.probes);
    EXPECT_EQ(f->get_name(), "Film Filter");
    EXPECT_EQ(f->get_base()->get_name(), "Base Filter");
    EXPECT_EQ(f->get_post()->get_name(), "Post Filter");
    auto source = texture(4, 2, "S");
    f->set_source(source);
    f->set_destination(c.larger_destination ? texture(8, 4, "D") : texture(4, 2, "D"));
    EXPECT_EQ(f->get_post()->get_unprocessed_image(), source);
    f->process();
    EXPECT_EQ(steps(), c.expected);
  }
}

// The chains' work textures are labelled "Filter[<name>] ..."; the kernels' own are not.
TEST_F(FilmTest, EveryEnabledByteOffMakesOneWorkTexture) {
  Film f(queue_, testing::all_off_state(), nullptr, nullptr, nullptr, false, "");
  reset();
  f.set_source(texture(4, 2, "S"));
  f.set_destination(texture(4, 2, "D"));
  std::vector<std::string> work;
  backend_->on_make_texture([&](const TextureDesc& desc) {
    if (desc.label.rfind("Filter[", 0) == 0) work.push_back(desc.label);
  });
  f.process();
  backend_->on_make_texture(nullptr);
  EXPECT_EQ(work, (std::vector<std::string>{kPing}));
  // The mixer passes the source when halation and bloom are off; Post runs the output blend.
  EXPECT_EQ(steps(), (std::vector<std::string>{"kernel_halation_bloom_mixer:S>" + kPing,
                                               "kernel_vantrell_output_blend:" + kPing + ">D"}));
}

// A step that passes its input on (the film profile without tables) copies nothing once the
// chain runs in place; the default look's other steps still run, the blend last.
TEST_F(FilmTest, DefaultStateCopiesNoTextureOntoItself) {
  Film f(queue_, get_default_state(), nullptr, nullptr, nullptr, false, "");
  reset();
  f.set_source(texture(4, 2, "S"));
  f.set_destination(texture(4, 2, "D"));
  f.process();
  std::vector<std::string> ran;
  for (const auto& launch : backend_->launches()) {
    ran.push_back(launch.kernel_name);
    if (launch.kernel_name == PassKernel::kName) {
      EXPECT_NE(launch.at(0).texture(), launch.at(1).texture());
    }
  }
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "kernel_film_grain_generator"), 1);
  EXPECT_EQ(ran.back(), "kernel_vantrell_output_blend");
}

}  // namespace
}  // namespace vantrell::processor
