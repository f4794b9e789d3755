#include "processor/film.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gpu/recording/recording_backend.h"

namespace vantrell::processor {
namespace {

class FilmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = std::make_shared<recording::RecordingBackend>();
    set_backend(backend_);
  }
  void TearDown() override { set_backend(nullptr); }

  Texture texture(std::uint64_t w, std::uint64_t h, const std::string& name) {
    auto t = TextureHolder::Make(queue_, make_texture_desc_2d(w, h));
    names_[t.get()] = name;
    return t;
  }

  std::vector<std::string> steps() const {
    std::vector<std::string> out;
    for (const auto& l : backend_->launches()) {
      auto name = [&](int i) {
        const auto* t = std::get<const TextureHolder*>(l.at(i).value);
        if (auto it = names_.find(t); it != names_.end()) return it->second;
        return t->get_desc().label;
      };
      out.push_back(l.kernel_name + ":" + name(0) + ">" + name(1));
    }
    return out;
  }

  // A Film with one probe kernel in each chain, or none.
  std::shared_ptr<Film> film(bool probes) {
    auto f = std::make_shared<Film>(queue_, get_default_state(), nullptr, nullptr, nullptr, false, "");
    if (probes) {
      f->get_base()->add(std::make_shared<Kernel>(queue_, "base_probe"), true, false);
      f->get_post()->add(std::make_shared<Kernel>(queue_, "post_probe"), true, false);
    }
    return f;
  }

  QueueHandle queue_ = reinterpret_cast<QueueHandle>(0x30);
  std::shared_ptr<recording::RecordingBackend> backend_;
  std::map<const TextureHolder*, std::string> names_;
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
    backend_->clear();
    names_.clear();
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

}  // namespace
}  // namespace vantrell::processor
