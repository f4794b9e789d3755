#pragma once

#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace vantrell::network::testing {

// The exit status of the child once it has ended within the limit, -2 when a signal ended
// it, -1 when it still runs. pid becomes 0 once the child has been waited for.
inline int wait_for_exit(pid_t& pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      pid = 0;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

}  // namespace vantrell::network::testing
