/*
 * Checks where the fetcher takes its settings and payload key from, by setting environment
 * variables and placing files in a bundle folder under the fixture's folder, then calling the
 * loaders, which take no arguments. A non-empty variable wins over the file, and a file that is
 * refused gives error 400 and no values from it. Two tests carry a bad or absent value further,
 * into a running state and into a token request, to see where it surfaces. Variables and files
 * outlive a single load, so a test must set or clear what it depends on before loading.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/private_files.h"
#include "fetcher/app_settings.h"
#include "fetcher/payload_key.h"
#include "tests/fetcher/service_state_fixture.h"
#include "tests/support/fifo.h"

namespace vantrell::platform::fetcher::testing {
namespace {

using network::testing::settle;

constexpr const char* kFileKey = "file-key-text";
constexpr const char* kFileUrl = "https://file.invalid";

class SettingsTest : public StateTest {
 protected:
  std::string resources() const { return folder_ / "bundle/Contents/Resources"; }
  std::string settings_file() const { return resources() + "/kavrinor.json"; }

  // An ASSERT inside a helper leaves the helper, not the calling test, so a failed write is
  // recorded and the test goes on. The default mode passes the loader's permission check; the
  // refusal cases pass a looser one.
  void write_settings(const std::string& text, mode_t mode = 0600) {
    std::filesystem::create_directories(resources());
    ASSERT_FALSE(write_file_atomically(settings_file(), text, mode));
  }
};

TEST_F(SettingsTest, EnvironmentOverFileAndFileOverNothing) {
  struct Case {
    const char* name;
    bool file;
    std::optional<std::string> key_variable;
    std::optional<std::string> url_variable;
    app_settings expected;
  };
  const std::string file_text = nlohmann::json{
      {"service_key", kFileKey},
      {"update_url", kFileUrl},
      {"site_url",
       "https://site.invalid"}}.dump();
  // In the empty variable case the key is set to "" while the file is present, and the result is
  // still file-key-text: empty counts as not set. site_url has no variable here, so it stays empty
  // without a file.
  const std::vector<Case> cases = {
      {"file only", true, std::nullopt, std::nullopt, {kFileKey, kFileUrl, "https://site.invalid"}},
      {"both variables",
       true,
       "env-key",
       "https://env.invalid",
       {"env-key", "https://env.invalid", "https://site.invalid"}},
      {"an empty variable", true, "", std::nullopt, {kFileKey, kFileUrl, "https://site.invalid"}},
      {"no file", false, "env-key", "https://env.invalid", {"env-key", "https://env.invalid", ""}},
      {"nothing", false, std::nullopt, std::nullopt, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // The bundle of the previous case must go, or the cases without a file would still read its
    // values.
    std::filesystem::remove_all(folder_ / "bundle");
    if (test.file) write_settings(file_text);
    // Both variables are written in each case, std::nullopt included, so that a value from the
    // case before cannot leak in.
    env_.set(kServiceKeyVariable, test.key_variable);
    env_.set(kUpdateUrlVariable, test.url_variable);
    const loaded_settings loaded = load_app_settings();
    // This holds for the cases without a file too: an absent file is not an error, unlike a
    // refused one.
    EXPECT_FALSE(loaded.error) << loaded.error.message();
    EXPECT_EQ(loaded.values.service_key, test.expected.service_key);
    EXPECT_EQ(loaded.values.update_url, test.expected.update_url);
    EXPECT_EQ(loaded.values.site_url, test.expected.site_url);
  }
}

TEST_F(SettingsTest, ARefusedFileCountsAsAbsentWithAnErrorNamingIt) {
  const std::string good = nlohmann::json{{"service_key", kFileKey}}.dump();
  struct Case {
    const char* name;
    std::string text;
    mode_t mode;
  };
  // The first text lacks its closing brace and the second is valid JSON of the wrong shape. The
  // last two hold good text, so just the mode can refuse them: 0606 has the write bit for others
  // (0002), 0620 the one for the group (0020).
  const std::vector<Case> cases = {
      {"not JSON", "{\"service_key\": \"file-key-text\"", 0600},
      {"an array", "[1]", 0600},
      {"writable by others", good, 0606},
      {"writable by the group", good, 0620},
  };
  // With the variable unset, an empty service_key below can only mean that the file's key was
  // dropped.
  env_.set(kServiceKeyVariable, std::nullopt);
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    write_settings(test.text, test.mode);
    const loaded_settings loaded = load_app_settings();
    EXPECT_EQ(loaded.error.value(), 400);
    EXPECT_NE(loaded.error.message().find(settings_file()), std::string::npos)
        << loaded.error.message();
    // The message must name the path but not quote the content, which holds the key text in three
    // of the four cases.
    EXPECT_EQ(loaded.error.message().find(kFileKey), std::string::npos);
    EXPECT_TRUE(loaded.values.service_key.empty());
  }
  // A directory at the settings path is refused with the same code as bad content.
  std::filesystem::remove(settings_file());
  std::filesystem::create_directories(settings_file());
  EXPECT_EQ(load_app_settings().error.value(), 400);

  // The empty directory has to be removed first, since a FIFO cannot be made at a path that
  // exists. Opening a FIFO for reading normally waits for a writer, so the load runs under a time
  // limit and a hang becomes a failed assertion.
  std::filesystem::remove(settings_file());
  const vantrell::testing::Fifo fifo(settings_file());
  const auto loaded = fifo.read_in_time([] { return load_app_settings(); });
  ASSERT_TRUE(loaded) << "the settings read waited on the FIFO";
  EXPECT_EQ(loaded->error, Error(400, "settings file " + settings_file() + " is not used: it is not a regular file"));
  EXPECT_TRUE(loaded->values.service_key.empty());
}

// The file is already bad when run is called, but the error is looked for after the container
// opens. The action {1, 1, 0} is still published, so a refused file does not stop the fetch from
// starting.
TEST_F(SettingsTest, ARefusedFileIsPublishedOnceWhenTheContainerArrives) {
  write_settings("not json");
  record_steps({1});
  state_->run(kFetchAll);
  module_.open(kContainerId, "");
  const auto errors = settled(errors_, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front().value(), 400);
  EXPECT_NE(errors.front().message().find(settings_file()), std::string::npos);
  EXPECT_EQ(settled(actions_, 1), (std::vector<action_t>{{1, 1, 0}}));
}

TEST_F(SettingsTest, PayloadKeyFromTheVariableElseTheBundleKeyFile) {
  // Two hex digits make one byte, so 64 times 'a' decodes to 32 bytes of 0xaa. The key file below
  // uses 'b', which tells the two sources apart.
  const std::string hex(64, 'a');
  const Bytes from_hex(32, 0xaa);
  env_.set("VANTRELL_PROFILE_KEY", std::nullopt);
  EXPECT_TRUE(load_payload_key().empty());
  std::filesystem::create_directories(resources());
  // The newline at the end of the file must not spoil the key: 65 characters still give 32 bytes.
  ASSERT_FALSE(write_file_atomically(resources() + "/profile.key", std::string(64, 'b') + "\n"));
  EXPECT_EQ(load_payload_key(), Bytes(32, 0xbb));
  env_.set("VANTRELL_PROFILE_KEY", hex);
  EXPECT_EQ(load_payload_key(), from_hex);
  // The key file with 0xbb is still in place, so the empty result shows that a malformed variable
  // is not replaced by the file.
  env_.set("VANTRELL_PROFILE_KEY", "not hex");
  EXPECT_TRUE(load_payload_key().empty());
}

class MissingKeyTest : public ServiceStateTest {};

// A service key missing from everywhere fails where it is used, and no key text shows.
TEST_F(MissingKeyTest, TokenRequestWithoutServiceKeyFailsWithTheClientsError) {
  env_.set(kServiceKeyVariable, std::nullopt);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const auto outcome = settle<std::string>(container_.account->request_token(base_url()));
  // Fetching the captured text also ends the capture. It is done before the first assertion so
  // that failure messages are printed and not swallowed.
  const std::string output =
      ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(*outcome.error, Error(500, "Signing key is missing"));
  // The missing key is noticed before anything is sent, so the service sees no request.
  EXPECT_TRUE(service_->requests().empty());
  EXPECT_EQ(output.find(container_.user->get_private_key()), std::string::npos);
}

}  // namespace
}  // namespace vantrell::platform::fetcher::testing
