#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/env.h"

extern char** environ;

namespace vantrell::network::testing {

// Starts the program with posix_spawn, the arguments after its own name, this process's
// environment and its standard output to the file; 0 when it does not start.
inline pid_t spawn_program(const std::string& program, const std::vector<std::string>& args,
                           const std::string& output) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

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

// The engine of a run killed at random moments, from VANTRELL_TEST_SEED when set, else from
// a fresh seed; the seed is printed and recorded so that a failure can be repeated.
inline std::mt19937 seeded_random() {
  const auto text = get_env_nonempty("VANTRELL_TEST_SEED");
  const std::uint32_t seed = text ? static_cast<std::uint32_t>(std::stoul(*text)) : std::random_device()();
  std::cout << "seed: " << seed << std::endl;
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return std::mt19937(seed);
}

// One run of a program at a time, ended by its pid: killed and waited for when it is
// stopped, when the next run starts and when this is destroyed.
class ProgramRun {
 public:
  explicit ProgramRun(std::string program) : program_(std::move(program)) {}
  ~ProgramRun() { stop(); }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Starts the program with the arguments, its standard output to the file; false when it
  // does not start.
  bool start(const std::vector<std::string>& args, const std::string& output) {
    stop();
    pid_ = spawn_program(program_, args, output);
    return pid_ != 0;
  }
  // The exit status once the program has ended within the limit (-2: ended by a signal);
  // -1 when it has not, and it is killed.
  int wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const int status = wait_for_exit(pid_, limit);
    stop();
    return status;
  }
  // SIGKILL now; wait_exit collects it.
  void kill() const {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }
  void stop() {
    if (pid_ <= 0) return;
    kill();
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  std::string program_;
  pid_t pid_ = 0;
};

}  // namespace vantrell::network::testing
