#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "crypto/digest.h"
#include "crypto/keys.h"
#include "crypto/sign.h"
#include "network/fetcher.h"
#include "tests/network/service_fixture.h"

namespace vantrell::network::testing {

// The events of one holder as texts: "updated <id>", "progress", "info <id> <local_path>",
// "error <code> <message>", "complete"; a run of progress events is one "progress".
class EventLog {
 public:
  struct Progress {
    std::uint64_t total_bytes, received_bytes, total_count, done_count;
  };

  void attach(ProfileHolder& holder) {
    holder
        .on_progress([this](std::uint64_t total, std::uint64_t received, std::uint64_t count,
                            std::uint64_t done) {
          const std::lock_guard lock(mutex_);
          progress_.push_back({total, received, count, done});
          if (events_.empty() || events_.back() != "progress") events_.push_back("progress");
        })
        .on_profile_updated([this](const ProfileInfoProtocol& r) { add("updated " + r.id); })
        .on_profile_info(
            [this](const ProfileInfoProtocol& r) { add("info " + r.id + " " + r.local_path); })
        .on_error([this](const Error& e) {
          add("error " + std::to_string(e.value()) + " " + e.message());
        })
        .on_complete([this] {
          // Under the lock: a waiter that returns may destroy the log.
          const std::lock_guard lock(mutex_);
          events_.push_back("complete");
          condition_.notify_all();
        });
  }

  // Whether the completion arrived within the time.
  bool wait(std::chrono::seconds limit = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    return condition_.wait_for(lock, limit,
                               [this] { return !events_.empty() && events_.back() == "complete"; });
  }

  std::vector<std::string> events() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<Progress> progress() const {
    const std::lock_guard lock(mutex_);
    return progress_;
  }

 private:
  void add(std::string event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }

  mutable std::mutex mutex_;
  std::condition_variable condition_;
  std::vector<std::string> events_;
  std::vector<Progress> progress_;
};

inline std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names in the folder that AtomicFileWriter's temporary files leave.
inline std::vector<std::string> partial_files(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (is_partial_file_name(name)) found.push_back(name);
  }
  return found;
}

// A signed-in service whose files are signed as the client's list calls sign them.
class FetchTest : public ServiceTest {
 protected:
  static constexpr const char* kToken = "token-1";

  void SetUp() override {
    ServiceTest::SetUp();
    service_->accept_token(kToken);
    ASSERT_FALSE(user_->set_setting(kToken, platform::kAccessTokenKey));
  }

  // "?cuid=…&signature=…" as the client appends it to a listed "url".
  std::string signed_query() const {
    const ed25519::KeyPair pair =
        ed25519::keys::make_pair(identity_.private_key, [](std::error_code&) {});
    const ed25519::Digest digest(
        [](ed25519::Digest::Calculator& c) { c.append(kToken).append(kCuid); });
    return "?cuid=" + std::string(kCuid) + "&signature=" + ed25519::sign(pair, digest).text();
  }

  // The listed resource of a file the service serves under id + ".mlut"; its listed size is
  // the file's unless given.
  ProfileInfoProtocol resource(const std::string& id, fake_service::FileAnswer answer,
                               std::optional<std::uint64_t> listed_size = {}) {
    ProfileInfoProtocol r;
    r.id = id;
    r.caption = "caption " + id;
    r.file_size = listed_size.value_or(answer.bytes.size());
    r.url = service_->serve_file(id + ".mlut", std::move(answer)) + signed_query();
    return r;
  }

  std::shared_ptr<Fetcher> fetcher(std::uint64_t timeout = 5) {
    return std::make_shared<Fetcher>(user_, timeout);
  }

  // Fetches into the film folder and waits for the completion.
  std::vector<std::string> fetch(Fetcher& fetcher, std::vector<ProfileInfoProtocol> resources,
                                 EventLog& log) {
    auto holder = fetcher.fetch(std::make_shared<const Resources>(std::move(resources)),
                                film_folder(), film_path());
    log.attach(*holder);
    EXPECT_TRUE(log.wait());
    return log.events();
  }

  std::function<std::string()> film_folder() const {
    return [user = user_] { return user->get_film_folder(); };
  }
  std::function<std::string(const std::string&)> film_path() const {
    return [user = user_](const std::string& id) { return user->get_film_file_path(id, true); };
  }
  std::string film_file(const std::string& id) const { return user_->get_film_file_path(id); }
};

}  // namespace vantrell::network::testing
