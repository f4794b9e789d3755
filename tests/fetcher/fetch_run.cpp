// vantrell-fetch-run --container ID [--root-path PATH] [--mask N] [--time-limit SECONDS]:
// runs the download state machine over the process's container module, as Kavrinor does
// without its window, and writes each event as one line:
//   "action <type> <kind> <value>", "error <code> <message>",
//   "progress <film|print|camera|bundle> <percent>", "report <film|print|camera> <status> <id> <text>".
// It ends with status 0 once every kind of the mask (1 films, 2 print media, 4 cameras;
// default 7) has reached its last event (its verification finished or failed, or its check
// failed; in bundle mode the three verifications, or an error before them), with status 2 at
// the time limit (default 60 s), and with 1 on a wrong command line.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>

#include "fetcher/container_module.h"
#include "fetcher/state.h"

namespace {

using vantrell::platform::fetcher::state;

struct options {
  std::string container;
  std::string root_path;
  std::uint32_t mask = vantrell::kFetchAll;
  int time_limit = 60;
};

bool parse(int argc, char** argv, options& out) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    try {
      if (name == "--container") {
        out.container = value;
      } else if (name == "--root-path") {
        out.root_path = value;
      } else if (name == "--mask") {
        out.mask = static_cast<std::uint32_t>(std::stoul(value));
      } else if (name == "--time-limit") {
        out.time_limit = std::stoi(value);
      } else {
        return false;
      }
    } catch (const std::exception&) {
      return false;
    }
  }
  return argc % 2 == 1 && !out.container.empty() && out.mask >= 1 && out.mask <= 7;
}

// Which kinds have reached their last event, from the actions and errors of the run.
class run_end {
 public:
  explicit run_end(std::uint32_t mask) : mask_(mask) {}

  void on_action(const state::action_t& a) {
    const std::lock_guard lock(mutex_);
    if (a.type == 1 && a.kind == state::kDownloadBundle) bundle_ = true;
    if (a.type == 1 && a.kind >= state::kVerifyFilms && a.kind <= state::kVerifyCameras) verifying_ = true;
    // Films, print media and cameras: bits 1, 2, 4 and kinds in that order.
    for (int index = 0; index < 3; ++index) {
      const bool check_failed = a.type == 3 && a.kind == state::kCheckFilms + index;
      const bool verified = (a.type == 2 || a.type == 3) && a.kind == state::kVerifyFilms + index;
      if (check_failed || verified) ended_ |= 1u << index;
    }
    done_.notify_all();
  }
  void on_error() {
    const std::lock_guard lock(mutex_);
    if (bundle_ && !verifying_) failed_ = true;
    done_.notify_all();
  }
  // Whether the run ended within the limit.
  bool wait(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, limit, [this] {
      // The bundle posts all three verifications, whatever the mask.
      const std::uint32_t kinds = bundle_ ? vantrell::kFetchAll : mask_;
      return failed_ || (ended_ & kinds) == kinds;
    });
  }

 private:
  const std::uint32_t mask_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::uint32_t ended_ = 0;
  bool bundle_ = false;
  bool verifying_ = false;
  bool failed_ = false;
};

std::mutex output_mutex;
void line(const std::string& text) {
  const std::lock_guard lock(output_mutex);
  std::cout << text << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  options opts;
  if (!parse(argc, argv, opts)) {
    std::cerr << "usage: vantrell-fetch-run --container ID [--root-path PATH] [--mask 1-7] [--time-limit SECONDS]\n";
    return 1;
  }
  // Process-wide objects, as in Kavrinor: never destroyed, the process ends by _Exit.
  auto& module = vantrell::platform::fetcher::container_module::instance();
  auto& s = state::instance();
  auto* end = new run_end(opts.mask);

  s.action_stream.get_observable().subscribe([end](const state::action_t& a) {
    line("action " + std::to_string(a.type) + " " + std::to_string(a.kind) + " " + std::to_string(a.value));
    end->on_action(a);
  });
  s.error_stream.get_observable().subscribe([end](const state::error_t& e) {
    line("error " + std::to_string(e.error.value()) + " " + e.error.message());
    end->on_error();
  });
  const auto progress = [](const rxcpp::subjects::subject<state::progress_t>& stream, const std::string& name) {
    stream.get_observable().subscribe([name](state::progress_t p) { line("progress " + name + " " + std::to_string(p)); });
  };
  progress(s.film_progress, "film");
  progress(s.print_progress, "print");
  progress(s.camera_progress, "camera");
  progress(s.bundle_progress, "bundle");
  const auto reports = [](const rxcpp::subjects::subject<state::profile_info_t>& stream, const std::string& name) {
    stream.get_observable().subscribe([name](const state::profile_info_t& r) {
      line("report " + name + " " + std::to_string(r.status) + " " + r.id + " " + r.caption);
    });
  };
  reports(s.film_profile_info, "film");
  reports(s.print_profile_info, "print");
  reports(s.camera_profile_info, "camera");

  s.run(static_cast<vantrell::fetcher_mask_mode>(opts.mask));
  module.open(opts.container, opts.root_path);
  const bool ended = end->wait(std::chrono::seconds(opts.time_limit));
  {
    const std::lock_guard lock(output_mutex);
    std::fflush(stdout);
  }
  std::_Exit(ended ? 0 : 2);
}
