// The installed form of the plug-in: the built bundle loaded through the test-host library,
// its container holding the demo film profile, rendering the test chart on PoCL.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/companion/standin_record.h"
#include "tests/support/temp_folder.h"
#include "tools/ofxhost/host.h"
#include "tools/ofxhost/plugin.h"
#include "tools/ofxrender/image_io.h"

namespace vantrell::ofx {
namespace {

namespace fs = std::filesystem;

const std::string kDemo = VANTRELL_DEMO_FOLDER;
const std::string kBundle = VANTRELL_PLUGIN_BUNDLE;
const std::string kPluginId = "example.vantrell.film_nimbra.v7";

// Reads the whole file and strips trailing white space, so a key file that ends in a newline gives
// the key alone. A file that cannot be opened gives an empty string, which callers have to tell
// from real content.
std::string read_text(const std::string& path) {
  std::ifstream file(path);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// The image holds raw bytes, so the values are copied out with memcpy. The result is a copy that
// later renders do not change.
std::vector<float> floats(const ofxhost::HostImage& image) {
  std::vector<float> values(image.pixels.size() / sizeof(float));
  std::memcpy(values.data(), image.pixels.data(), values.size() * sizeof(float));
  return values;
}

// Images of different sizes are infinitely far apart, which fails whatever the tolerance. A NaN
// difference leaves the worst value as it was, because comparing with NaN is false, so finiteness
// needs its own check with all_finite.
double max_difference(const std::vector<float>& a, const std::vector<float>& b) {
  double worst = a.size() == b.size() ? 0.0 : INFINITY;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, double(std::fabs(a[i] - b[i])));
  return worst;
}

// Needs a non-empty first image and a second one at least as long. A NaN anywhere makes the mean
// NaN, which fails a greater-than check.
double mean_difference(const std::vector<float>& a, const std::vector<float>& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::fabs(a[i] - b[i]);
  return sum / double(a.size());
}

// One loaded bundle, described and instantiated, its source the test chart.
class Session {
 public:
  // Runs the actions in the order an OFX host does: load, describe, describe in context, create
  // instance. Status codes are only expected, while a missing instance or chart throws, since a
  // gtest ASSERT cannot be used in a constructor and nothing could go on without them.
  explicit Session(const std::string& bundle_path, ofxhost::HostConfig config = {})
      : bundle_(open(bundle_path)), host_(std::move(config)), plugin_(host_, *bundle_.plugin(0), bundle_.library_path()) {
    EXPECT_EQ(plugin_.load(), kOfxStatOK);
    EXPECT_EQ(plugin_.describe(), kOfxStatOK);
    EXPECT_EQ(plugin_.describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
    auto made = plugin_.create_instance(kOfxImageEffectContextFilter);
    if (!made) throw std::runtime_error("create instance failed");
    instance_ = std::move(*made);
    auto chart = ofxrender::read_image(kDemo + "/images/chart.png");
    if (!chart) throw std::runtime_error(chart.error());
    source_ = std::make_shared<ofxhost::HostImage>(std::move(*chart));
    instance_->set_project_size(source_->width(), source_->height());
    instance_->clip(kOfxImageEffectSimpleSourceClipName)->set_image(source_);
  }
  // The instance has to be destroyed while the plug-in is still loaded.
  ~Session() {
    if (instance_) instance_->destroy();
    plugin_.unload();
  }

  // Push buttons are set with the default empty value. The ASSERT leaves only this method when the
  // parameter is missing, so the test itself goes on.
  void set(const std::string& name, ofxhost::ParamValue value = {}) {
    ASSERT_NE(instance_->param(name), nullptr) << name;
    EXPECT_EQ(instance_->set_param(name, value), kOfxStatOK) << name;
  }
  void set_text(const std::string& name, const std::string& text) { set(name, ofxhost::ParamValue{{}, text}); }
  void set_switch(const std::string& name, bool on) { set(name, ofxhost::ParamValue{{on ? 1.0 : 0.0}, ""}); }

  std::vector<float> render(ofxhost::ImageMode mode = ofxhost::ImageMode::HostMemory) {
    ofxhost::RenderRequest request;
    request.mode = mode;
    request.nan_output = true;
    EXPECT_EQ(instance_->render(request), kOfxStatOK);
    return floats(*instance_->output());
  }
  std::vector<float> source() const { return floats(*source_); }
  ofxhost::Host& host() { return host_; }

 private:
  // Static because it runs in the initialiser list, before any member exists.
  static ofxhost::Bundle open(const std::string& path) {
    auto bundle = ofxhost::Bundle::open(path);
    if (!bundle) throw std::runtime_error(bundle.error());
    return std::move(*bundle);
  }

  // The order matters twice: the plug-in is built from the bundle and the host above it, and
  // destruction runs in reverse, so the instance and the plug-in go before the host and the bundle
  // they came from.
  ofxhost::Bundle bundle_;
  ofxhost::Host host_;
  ofxhost::Plugin plugin_;
  std::unique_ptr<ofxhost::Instance> instance_;
  std::shared_ptr<ofxhost::HostImage> source_;
};

class BundleTest : public ::testing::Test {
 protected:
  // The environment must be ready before a Session loads the bundle. The renderer processes
  // started by the seed test inherit it too.
  void SetUp() override {
    ::unsetenv("VANTRELL_BUNDLE_PATH");
    ::unsetenv("VANTRELL_RANDOM_SEED");
    ::setenv("VANTRELL_CONTAINER_ROOT", (kDemo + "/containers").c_str(), 1);
    ::setenv("VANTRELL_PROFILE_KEY", read_text(kDemo + "/profile.key").c_str(), 1);
  }
};

bool all_finite(const std::vector<float>& values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

TEST_F(BundleTest, FreshInstanceRendersFiniteWithoutMessages) {
  // Kept outside the block so that the session is torn down before the messages and the cache
  // folder are checked.
  std::vector<ofxhost::Message> messages;
  {
    Session session(kBundle);
    EXPECT_TRUE(all_finite(session.render()));
    messages = session.host().messages();
    EXPECT_TRUE(session.host().faults().empty());
  }
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messages.empty()) << messages.front().text;
  const fs::path cache = kDemo + "/containers/" + kPluginId + "/data/opencl_cache";
  EXPECT_FALSE(fs::is_empty(cache));
}

TEST_F(BundleTest, DisabledToolsGiveTheSourceAndGrainChangesIt) {
  // The half tolerance is wider because 16-bit floats just below 1 are about 0.0005 apart.
  for (const auto& [precision, tolerance] : {std::pair{"half", 1e-3}, std::pair{"normal", 1e-6}}) {
    Session session(kBundle);
    session.set_text("precisionComputation", precision);
    session.set("allDisableButton");
    const std::vector<float> disabled = session.render();
    EXPECT_TRUE(all_finite(disabled));
    EXPECT_LE(max_difference(disabled, session.source()), tolerance) << precision;
    // Turning one tool back on shows that the match with the source came from the disabled tools
    // and not from a render that ignores its parameters.
    session.set_switch("grainEnabled", true);
    EXPECT_GT(mean_difference(session.render(), session.source()), 1e-3) << precision;
    EXPECT_TRUE(session.host().messages().empty());
  }
}

TEST_F(BundleTest, HostQueueRenderEqualsHostMemory) {
  Session session(kBundle);
  session.set_text("profileList", "demo-film");
  session.set_switch("bloomCorrectionEnabled", true);
  session.set_switch("vignetteEnabled", true);
  // Grain depends on a random seed, so it could make two renders of the same settings differ.
  session.set_switch("grainEnabled", false);
  const std::vector<float> memory = session.render();
  const std::vector<float> queue = session.render(ofxhost::ImageMode::OpenClQueue);
  EXPECT_TRUE(all_finite(memory));
  // If the tools did nothing, both modes would return the source and agree without proving
  // anything.
  EXPECT_GT(mean_difference(memory, session.source()), 1e-3);
  EXPECT_LE(max_difference(memory, queue), 1e-6);
  EXPECT_TRUE(session.host().messages().empty());
}

TEST_F(BundleTest, HostWithoutOptionalHintsRenders) {
  ofxhost::HostConfig config;
  config.descriptor_hints = false;
  Session session(kBundle, config);
  EXPECT_TRUE(all_finite(session.render()));
  EXPECT_TRUE(session.host().messages().empty());
}

// The renderer in separate processes: one seed gives one image, another seed another.
TEST_F(BundleTest, SeededGrainRepeatsAcrossProcesses) {
  vantrell::testing::TempFolder out;
  auto run = [&](int seed, const std::string& name) {
    // The assignment in front of the command sets the seed for that one process only, and the
    // single quotes keep paths with blanks whole.
    const std::string command = "VANTRELL_RANDOM_SEED=" + std::to_string(seed) + " '" VANTRELL_OFXRENDER "' '" +
                                kBundle + "' --input '" + kDemo + "/images/chart.png' --output '" + out.path() +
                                "/" + name + "' --set grainEnabled=on";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return read_text(out.path() + "/" + name);
  };
  const std::string first = run(7, "a.png");
  // A missing output reads as an empty string, and two missing outputs would compare equal.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(run(7, "b.png"), first);
  EXPECT_NE(run(8, "c.png"), first);
}

// A bundle whose apps/ holds the stand-in as Kavrinor: "Check Profiles" starts it.
TEST_F(BundleTest, CheckProfilesStartsKavrinorFromTheBundle) {
  vantrell::testing::TempFolder folder;
  // The test works on a copy so that the built bundle keeps its own apps folder.
  const fs::path copy = fs::path(folder.path()) / fs::path(kBundle).filename();
  fs::copy(kBundle, copy, fs::copy_options::recursive);
  fs::create_directories(copy / "Contents/apps");
  fs::copy_file(VANTRELL_STANDIN, copy / "Contents/apps/Kavrinor", fs::copy_options::overwrite_existing);
  const std::string record = folder.path() + "/record.jsonl";
  ::setenv(vantrell::testing::kStandinRecord, record.c_str(), 1);
  {
    Session session(copy.string());
    session.set("updateButton");
    // The button does not wait for the program, so the record is polled for at most 200 times 50
    // ms, which is 10 seconds.
    for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::unsetenv(vantrell::testing::kStandinRecord);
  const auto records = vantrell::testing::read_standin_records(record);
  ASSERT_EQ(records.size(), 1u);
  const auto argv = records[0]["argv"].get<std::vector<std::string>>();
  // Guards the two indexed reads below. Arguments between the plug-in id and the last one are left
  // unchecked.
  ASSERT_GE(argv.size(), 3u);
  EXPECT_EQ(argv[1], "--container");
  EXPECT_EQ(argv[2], kPluginId);
  EXPECT_EQ(argv.back(), "--disable-print-media");
}

}  // namespace
}  // namespace vantrell::ofx
