#include "ofx/posix_launcher.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "common/error_text.h"
#include "common/files.h"

namespace vantrell::platform::posix {
namespace {

// The NAME=VALUE texts of the child: this process's environment with the entries in place
// of the variables of the same name.
std::vector<std::string> child_environment(const Environment& entries) {
  std::vector<std::string> texts;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    if (!entries.contains(std::string(text.substr(0, text.find('='))))) texts.emplace_back(text);
  }
  for (const auto& [name, value] : entries) texts.push_back(name + "=" + value);
  return texts;
}

// The null-terminated pointer array over the texts, for exec.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (auto& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// The child closes every descriptor above 2; it starts with an empty signal mask and every
// signal at its default action.
class SpawnSettings {
 public:
  SpawnSettings() {
    actions_made_ = ::posix_spawn_file_actions_init(&actions_) == 0;
    attributes_made_ = ::posix_spawnattr_init(&attributes_) == 0;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ready_ = actions_made_ && attributes_made_ &&
             ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0 &&
             ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
             ::posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
             ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  }
  ~SpawnSettings() {
    if (attributes_made_) ::posix_spawnattr_destroy(&attributes_);
    if (actions_made_) ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  // The child's process id, or -1 when it could not be started.
  pid_t spawn(const std::string& path, std::vector<std::string> argv, std::vector<std::string> env) {
    if (!ready_) return -1;
    pid_t pid = -1;
    if (::posix_spawn(&pid, path.c_str(), &actions_, &attributes_, pointers(argv).data(),
                      pointers(env).data()) != 0) {
      return -1;
    }
    return pid;
  }

 private:
  bool actions_made_ = false;
  bool attributes_made_ = false;
  bool ready_ = false;
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

// Blocks until the child has ended, without a time-out. ECHILD (the child was reaped
// elsewhere, as when SIGCHLD is ignored) counts as ended.
void wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

Error Launcher::set_path(const std::string& path) {
  if (check_file_access(path, kAccessRead)) return Error(602, "");
  executable_path_ = path;
  return {};
}

void Launcher::set_arguments(const std::vector<std::string>& arguments) {
  arguments_ = arguments;
  argument_text_.clear();
  for (const auto& argument : arguments) argument_text_ += " \"" + argument + "\"";
}

Error Launcher::launch(bool /*wait*/) {
  std::vector<std::string> argv{executable_path_};
  argv.insert(argv.end(), arguments_.begin(), arguments_.end());
  SpawnSettings settings;
  const pid_t pid = settings.spawn(executable_path_, std::move(argv), child_environment(environment_));
  if (pid < 0) {
    if (finish_callback_) finish_callback_(-1, -1);
    return Error(500, error_message("CreateProcess failed for %s",
                                    (executable_path_ + argument_text_).c_str()));
  }
  wait_for(pid);
  if (finish_callback_) finish_callback_(pid, 0);
  return {};
}

void Launcher::set_finish_callback(FinishCallback callback) { finish_callback_ = std::move(callback); }

void Launcher::set_environment(Environment entries) { environment_ = std::move(entries); }

}  // namespace vantrell::platform::posix
