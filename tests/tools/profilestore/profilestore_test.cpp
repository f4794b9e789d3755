/*
 * Runs the profile store command-line tool as a separate process and checks its exit status and
 * standard output. A test has its own temporary folder, which contains the store's root and the
 * files behind the child's stdin and stdout. Runs within a test share that root, so a later list
 * prints what an earlier put stored.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/sql_fixture.h"
#include "tests/support/temp_folder.h"

// POSIX leaves this declaration to the program; run() uses it to hand the tool this process's
// environment.
extern char** environ;

namespace {

struct ToolRun {
  // Stays -1 when the tool cannot be started or is ended by a signal, so it differs from any exit
  // code, 0 to 255.
  int status = -1;
  std::string out;
};

class ProfileStoreTool : public ::testing::Test {
 protected:
  // Runs the tool on this test's container with the arguments, stdin from a file.
  ToolRun run(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {PROFILESTORE_PATH, "--container", "com.test.tool", "--root",
                               folder_ / "root"});
    const std::string in_path = folder_ / "stdin";
    const std::string out_path = folder_ / "stdout";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the child opens it.
    std::ofstream(in_path) << input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
    // With a file in place of a pipe, the parent can wait for the child without draining its
    // output. Stderr is not redirected.
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged until the spawn. The
    // array has to end in a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ToolRun result;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::stringstream out;
    out << std::ifstream(out_path).rdbuf();
    result.out = out.str();
    return result;
  }
  vantrell::testing::TempFolder folder_;
};

TEST_F(ProfileStoreTool, CreatesPutsAndLists) {
  const ToolRun init = run({"init"});
  EXPECT_EQ(init.status, 0);
  EXPECT_EQ(init.out, folder_ / "root" + "\n");

  const std::string film =
      R"({"id":"kodak","author":"a","caption":"Kodak","maintainer":"m","revision":2,)"
      R"("url":"u","file_size":1,"datetime":0,"is_published":true,)"
      R"("local_path":"/LUTs/film/kodak.mlut"})";
  EXPECT_EQ(run({"put", "film", "-"}, film).status, 0);
  EXPECT_EQ(run({"list", "film"}).out, "kodak\t2\t0\tKodak\t/LUTs/film/kodak.mlut\n");
  EXPECT_EQ(run({"list", "print"}).out, "");

  EXPECT_EQ(run({"put", "references", "-"},
                R"({"camera_vendors":[{"id":"arri","name":"Arri"}],)"
                R"("camera_models":[{"id":"alexa","name":"Alexa","vendor_id":"arri"}]})")
                .status,
            0);
  EXPECT_EQ(run({"put", "camera", "-"},
                R"({"id":"logc","caption":"LogC","vendor_id":"arri","model_id":"alexa",)"
                R"("format_id":"f","revision":1,"is_published":true})")
                .status,
            0);
  EXPECT_EQ(run({"list", "vendors"}).out, "arri\tArri\n");
  EXPECT_EQ(run({"list", "models", "arri"}).out, "alexa\tAlexa\n");
  // The format line shows the camera profile's own id and caption, not its format_id "f".
  EXPECT_EQ(run({"list", "formats", "arri", "alexa"}).out, "logc\tLogC\n");
  // This profile was put without a local_path, and its line ends in an empty column.
  EXPECT_EQ(run({"list", "camera"}).out, "logc\t1\tarri/alexa/f\tLogC\t\n");
}

TEST_F(ProfileStoreTool, FailuresAndUsage) {
  // Status 1 marks a put that failed, whether for an incomplete profile, invalid JSON or read-only
  // mode; status 2 marks a list name the tool does not know.
  EXPECT_EQ(run({"put", "film", "-"}, R"({"id":"x"})").status, 1);
  EXPECT_EQ(run({"put", "film", "-"}, "not json").status, 1);
  EXPECT_EQ(run({"list", "nothing"}).status, 2);
  EXPECT_EQ(run({"--read-only", "put", "camera", "-"}, "{}").status, 1);
}

}  // namespace
