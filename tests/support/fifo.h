#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace vantrell::testing {

// A FIFO that nobody writes, planted where a reader expects a file.
class Fifo {
 public:
  explicit Fifo(std::string path) : path_(std::move(path)) {
    ::unlink(path_.c_str());
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + path_);
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  const std::string& path() const { return path_; }

  // What read returned, run on its own thread; nothing when it was still waiting after the time-out.
  // A read blocked on the FIFO is then released (a writer opens it and closes at once, again until the
  // read ends), so the test fails instead of hanging.
  template <class Read>
  auto read_in_time(Read read, std::chrono::seconds timeout = std::chrono::seconds(5)) const
      -> std::optional<decltype(read())> {
    auto pending = std::async(std::launch::async, std::move(read));
    if (pending.wait_for(timeout) == std::future_status::ready) return pending.get();
    while (pending.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      const int writer = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
    }
    pending.get();
    return std::nullopt;
  }

 private:
  std::string path_;
};

}  // namespace vantrell::testing
