// Stands in for the companion programs in tests. It appends one JSON line to the file that
// VANTRELL_STANDIN_RECORD names: its argv, its QT_SCALE_FACTOR, its open descriptors, its
// blocked and ignored signals and, for "--profile-state-file PATH", that file's mode and
// content, read at the start. With VANTRELL_STANDIN_SLEEP_MS it sleeps that long before
// writing the line, which is written in one piece as the last thing it does.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace {

nlohmann::json open_descriptors() {
  nlohmann::json fds = nlohmann::json::array();
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return fds;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd != ::dirfd(dir)) fds.push_back(fd);
  }
  ::closedir(dir);
  return fds;
}

nlohmann::json signals(bool ignored) {
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  nlohmann::json list = nlohmann::json::array();
  for (int sig = 1; sig < SIGRTMIN; ++sig) {
    struct sigaction action {};
    sigaction(sig, nullptr, &action);
    if (ignored ? action.sa_handler == SIG_IGN : sigismember(&blocked, sig) == 1) list.push_back(sig);
  }
  return list;
}

nlohmann::json state_file(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return nullptr;
  std::ifstream file(path, std::ios::binary);
  return {{"mode", info.st_mode & 07777},
          {"content", std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())}};
}

}  // namespace

int main(int argc, char** argv) {
  nlohmann::json record{{"argv", nlohmann::json::array()}, {"state_file", nullptr}};
  for (int i = 0; i < argc; ++i) record["argv"].push_back(argv[i]);
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--profile-state-file") == 0) record["state_file"] = state_file(argv[i + 1]);
  }
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  record["qt_scale_factor"] = scale ? nlohmann::json(scale) : nlohmann::json(nullptr);
  record["descriptors"] = open_descriptors();
  record["blocked_signals"] = signals(false);
  record["ignored_signals"] = signals(true);

  if (const char* sleep_ms = std::getenv("VANTRELL_STANDIN_SLEEP_MS")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep_ms)));
  }
  const char* record_path = std::getenv("VANTRELL_STANDIN_RECORD");
  if (!record_path) return 2;
  const std::string line = record.dump() + "\n";
  const int fd = ::open(record_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return 1;
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  return ::close(fd) == 0 && written ? 0 : 1;
}
