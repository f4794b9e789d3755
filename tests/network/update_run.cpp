// vantrell-update-run ROOT API_URL [--fsize-limit BYTES] KIND...: runs one update of the
// container at ROOT for each KIND (camera, film, print) in turn: check_updates(false) with the
// stored access token, then update(). With --fsize-limit it ignores SIGXFSZ and limits the
// size of the files it writes (RLIMIT_FSIZE) once the checks have run, so profile writes
// fail. Writes one line per event: "pending <kind> <count>", "updated <id>",
// "info <id> <local_path>", "error <code> <message>", "complete"; exit status 0 once every
// update has completed, 1 when a check fails, 2 on a wrong command line.
// The KIND "bundle" instead downloads API_URL + "/raw_profiles.zqjbundle" with the stored
// access token and installs it (the payload key from VANTRELL_PROFILE_KEY); it writes
// "downloaded", then "installed" or "error <code> <message>", and exits with 0 once
// installed, else 1.

#include <signal.h>
#include <sys/resource.h>

#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "network/bundle_updates_manager.h"
#include "network/camera_updates_manager.h"
#include "network/profile_updates_manager.h"
#include "src/profile_files/payload_key.h"

namespace {

using vantrell::Error;
using vantrell::network::ProfileInfoProtocol;
using vantrell::network::ProfilesManager;

std::unique_ptr<ProfilesManager> make_manager(const std::string& kind, const std::string& url,
                                              std::shared_ptr<vantrell::platform::User> user) {
  const std::string name = "Vantrell Film Ofx";
  if (kind == "camera")
    return std::make_unique<vantrell::camera::UpdatesManager>(url, user, "", name, 60);
  if (kind == "film") return std::make_unique<vantrell::film::UpdatesManager>(url, user, "", name);
  if (kind == "print")
    return std::make_unique<vantrell::print::UpdatesManager>(url, user, "", name);
  return nullptr;
}

// The number of pending profiles, or the check's Error.
template <class List>
bool check(ProfilesManager& manager, const std::string& kind) {
  bool checked = false;
  manager.check_updates(false)
      .then([&](const List& pending) {
        std::cout << "pending " << kind << " " << pending.size() << std::endl;
        checked = true;
      })
      .fail([&](const Error& e) {
        std::cout << "check error " << e.value() << " " << e.message() << std::endl;
      });
  return checked;
}

void run_update(ProfilesManager& manager) {
  std::mutex mutex;
  std::condition_variable done;
  bool complete = false;
  const auto line = [&](const std::string& text) {
    const std::lock_guard lock(mutex);
    std::cout << text << std::endl;
  };
  manager.update()
      ->on_profile_updated([&](const ProfileInfoProtocol& r) { line("updated " + r.id); })
      .on_profile_info(
          [&](const ProfileInfoProtocol& r) { line("info " + r.id + " " + r.local_path); })
      .on_error(
          [&](const Error& e) { line("error " + std::to_string(e.value()) + " " + e.message()); })
      .on_complete([&] {
        line("complete");
        const std::lock_guard lock(mutex);
        complete = true;
        done.notify_all();
      });
  std::unique_lock lock(mutex);
  done.wait(lock, [&] { return complete; });
}

// How a promise settled: nothing when it resolved, else its Error.
struct Settled {
  std::promise<std::optional<Error>> outcome;
  void resolved() { outcome.set_value(std::nullopt); }
  void rejected(const Error& e) { outcome.set_value(e); }
  std::optional<Error> wait() { return outcome.get_future().get(); }
};

int run_bundle(const std::string& url, std::shared_ptr<vantrell::platform::User> user) {
  const auto token = user->get_setting(vantrell::platform::kAccessTokenKey);
  const auto key = vantrell::load_profile_key("");
  const vantrell::common::profile::BundleUpdatesManager manager(
      url + "/raw_profiles.zqjbundle", user, token && token->is_string() ? token->get<std::string>() : "",
      key ? *key : vantrell::Bytes{});
  const auto report = [](const Error& e) {
    std::cout << "error " << e.value() << " " << e.message() << std::endl;
    return 1;
  };
  std::string path;
  Settled downloaded;
  manager.download([](float) {})
      .then([&](const std::string& p) {
        path = p;
        downloaded.resolved();
      })
      .fail([&](const Error& e) { downloaded.rejected(e); });
  if (const auto error = downloaded.wait()) return report(*error);
  std::cout << "downloaded" << std::endl;
  Settled installed;
  manager.update_container(path).then([&] { installed.resolved(); }).fail([&](const Error& e) { installed.rejected(e); });
  if (const auto error = installed.wait()) return report(*error);
  std::cout << "installed" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 3) {
    std::cerr << "usage: vantrell-update-run ROOT API_URL [--fsize-limit BYTES] KIND...\n";
    return 2;
  }
  const std::string root = args[0], url = args[1];
  std::size_t next = 2;
  long long limit = -1;
  if (args[next] == "--fsize-limit" && next + 1 < args.size()) {
    limit = std::atoll(args[next + 1].c_str());
    next += 2;
  }
  auto user = vantrell::platform::User::open("com.test.network", {.root_path = root});
  if (!user) {
    std::cerr << "vantrell-update-run: " << user.error().message() << '\n';
    return 2;
  }
  const bool bundle = next + 1 == args.size() && args[next] == "bundle";
  std::vector<std::unique_ptr<ProfilesManager>> managers;
  for (; !bundle && next < args.size(); ++next) {
    auto manager = make_manager(args[next], url, *user);
    if (!manager) return 2;
    const bool camera = args[next] == "camera";
    const bool checked =
        camera ? check<std::vector<vantrell::camera::ProfileInfo>>(*manager, args[next])
               : check<std::vector<vantrell::common::profile::ProfileInfo>>(*manager, args[next]);
    if (!checked) return 1;
    managers.push_back(std::move(manager));
  }
  if (limit >= 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0) return 2;
  }
  if (bundle) return run_bundle(url, *user);
  for (const auto& manager : managers) run_update(*manager);
  return 0;
}
