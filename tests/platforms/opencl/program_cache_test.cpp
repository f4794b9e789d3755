/*
 * Builds programs against a cache folder on disk and checks, through the CacheUse of each result,
 * whether the binary was stored, loaded or left out of the cache. Some tests go through
 * OpenCLBackend, which takes its folder from the process-wide setting, while others pass a folder
 * straight to build_program. Between builds they spoil the folder or its entry and look at files,
 * modes and owners. A cache that cannot be used must still leave a working program.
 */
#include "src/platforms/opencl/program_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "src/platforms/opencl/cl_devices.h"
#include "src/platforms/opencl/opencl_backend.h"
#include "src/platforms/opencl/program_builder.h"
#include "tests/support/fifo.h"
#include "tests/support/opencl_test_queue.h"
#include "tests/support/temp_folder.h"

namespace vantrell::opencl {
namespace {

namespace fs = std::filesystem;

// A small program, so that builds from source stay quick.
const std::string kSource = "__kernel void probe(__global int* out) { out[0] = 7; }\n";

// Gives each test its own temporary folder as root_, so no entry of one test can turn up as a hit
// in another.
class ProgramCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    queue_ = static_cast<cl_command_queue>(testing::queue());
    root_ = folder_.path();
  }
  // The cache folder is a setting of the whole process, and tests point it into folder_, which
  // ends with the fixture. Without this, later tests would build against a folder that is gone.
  void TearDown() override {
    set_opencl_cache(testing::cache_folder());
  }

  // Takes the folder as an argument, so these builds do not depend on set_opencl_cache.
  BuiltProgram build(const std::string& folder, const std::string& source = kSource) {
    return build_program(context_of(queue_), device_of(queue_), source, kBuildOptions, folder);
  }
  std::vector<fs::path> files(const std::string& folder) const {
    std::vector<fs::path> out;
    // With an error code the iterator does not throw when the folder is missing or is no
    // directory. The list is then empty.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) out.push_back(entry.path());
    return out;
  }
  static void make_folder(const std::string& path, mode_t mode) {
    // The mode is set in a second step because the umask cuts down what creation grants: under a
    // umask of 022, a folder asked for as 0777 would come out as 0755.
    fs::create_directory(path);
    ::chmod(path.c_str(), mode);
  }
  static unsigned mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    // Drops the file type and keeps the permission bits together with set-user-id, set-group-id
    // and sticky, so a stray special bit fails the comparison too.
    return st.st_mode & 07777;
  }

  cl_command_queue queue_ = nullptr;
  testing::TempFolder folder_;
  std::string root_;
};

TEST_F(ProgramCacheTest, FreshBackEndFindsTheProgramBuiltByAnother) {
  // Neither level exists yet, so the cache has to create both, and both are checked for mode 0700
  // below.
  const std::string folder = root_ + "/nested/opencl_cache";
  set_opencl_cache(folder);
  {
    // Gone before the second back end is made, so the hit can come only from the folder and not
    // from a program still held in memory.
    OpenCLBackend first;
    EXPECT_EQ(first.program(queue_).cache, CacheUse::Stored);
  }
  OpenCLBackend second;
  const BuiltProgram& built = second.program(queue_);
  EXPECT_EQ(built.cache, CacheUse::Hit);
  const auto names = kernel_names(built.program.get());
  EXPECT_NE(std::find(names.begin(), names.end(), "kernel_vantrell_pass"), names.end());
  // A private folder holding one private program file and the private lock file, no
  // temporary left behind.
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(root_ + "/nested"), 0700u);
  auto stored = files(folder);
  // Directory order is not defined. After sorting, the lock file comes first, because '.' sorts
  // before 'p'.
  std::sort(stored.begin(), stored.end());
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].filename(), ".lock");
  EXPECT_EQ(stored[1].filename().string().rfind("program-", 0), 0u);
  for (const auto& file : stored) EXPECT_EQ(mode_of(file), 0600u);
}

// Builds of one program that start together take turns on the folder's lock: one builds and
// stores, the others load its binary.
using ProgramCacheConcurrencyTest = ProgramCacheTest;

TEST_F(ProgramCacheConcurrencyTest, SimultaneousBuildsStoreOnce) {
  set_opencl_cache(root_ + "/shared_cache");
  constexpr int kBuilders = 3;
  // Starts as Off, a value neither count below accepts, so a builder that never reports is
  // noticed.
  std::vector<CacheUse> uses(kBuilders, CacheUse::Off);
  std::vector<std::thread> threads;
  for (int i = 0; i < kBuilders; ++i) {
    threads.emplace_back([&, i] {
      // A back end of its own for each thread, so the builders meet at the folder and not in a
      // shared object.
      OpenCLBackend backend;
      uses[i] = backend.program(queue_).cache;
    });
  }
  for (auto& thread : threads) thread.join();
  // Which thread wins is open, so the results are counted instead of compared by index: of three
  // builders, one stores and two hit.
  EXPECT_EQ(std::count(uses.begin(), uses.end(), CacheUse::Stored), 1);
  EXPECT_EQ(std::count(uses.begin(), uses.end(), CacheUse::Hit), kBuilders - 1);
}

TEST_F(ProgramCacheTest, KeyCoversSourceOptionsAndDevice) {
  const cl_device_id device = device_of(queue_);
  const std::string key = program_key(device, kSource, kBuildOptions);
  // One added space is enough to change the key, so edited source can never load an old binary.
  EXPECT_NE(key, program_key(device, kSource + " ", kBuildOptions));
  EXPECT_NE(key, program_key(device, kSource, "-cl-std=CL1.1"));
  EXPECT_NE(key.find(device_text(device, CL_DEVICE_NAME)), std::string::npos);
  // With the driver version in the key, a binary built under another driver version is not found
  // again.
  EXPECT_NE(key.find(device_text(device, CL_DRIVER_VERSION)), std::string::npos);
}

TEST_F(ProgramCacheTest, UnsafeFoldersAreNotUsed) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"world-writable", [](const std::string& f) { make_folder(f, 0777); }},
      {"group-writable", [](const std::string& f) { make_folder(f, 0770); }},
      {"other owner",
       [](const std::string& f) {
         // The mode is the accepted one, so the owner is the only thing wrong with this folder.
         // Giving it away needs root on Linux; the group argument of -1 leaves the group as it is.
         make_folder(f, 0700);
         ASSERT_EQ(::chown(f.c_str(), geteuid() + 4242, -1), 0);
       }},
      {"symbolic link",
       [this](const std::string& f) {
         // The target itself is private and well owned, so the refusal is due to the link alone.
         make_folder(root_ + "/target", 0700);
         fs::create_directory_symlink(root_ + "/target", f);
       }},
      {"a file", [](const std::string& f) { std::ofstream(f) << "x"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = root_ + "/" + c.name;
    c.make(folder);
    const BuiltProgram built = build(folder);
    // A refused folder turns the cache off and says why in the note, but the program is still
    // built from source.
    EXPECT_EQ(built.cache, CacheUse::Off);
    EXPECT_FALSE(built.cache_note.empty());
    EXPECT_NE(built.program, nullptr);
    // Follows symbolic links, so for the link case this looks into the target. The case with a
    // plain file in the folder's place is skipped.
    if (fs::is_directory(folder)) {
      EXPECT_TRUE(files(folder).empty());
    }
  }
  EXPECT_TRUE(files(root_ + "/target").empty());
}

TEST_F(ProgramCacheTest, ForeignOrDamagedCacheFilesAreRebuilt) {
  const std::string folder = root_ + "/cache";
  // Puts a good entry in place for the first case to spoil.
  ASSERT_EQ(build(folder).cache, CacheUse::Stored);
  const ProgramCache cache(folder);
  // Works out the entry's path from the same source, options and device as build(), so the cases
  // spoil exactly the file the next build will look for.
  const std::string path = cache.path_of(program_key(device_of(queue_), kSource, kBuildOptions));
  struct Case {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"truncated", [&] { fs::resize_file(path, 20); }},
      {"garbage", [&] { std::ofstream(path, std::ios::trunc) << "not a program"; }},
      {"other owner", [&] { ASSERT_EQ(::chown(path.c_str(), geteuid() + 4242, -1), 0); }},
      {"group-writable", [&] { ::chmod(path.c_str(), 0660); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    // Stored shows that the spoilt entry was not loaded, mode 0600 that a proper one took its
    // place, and the hit that the new entry is usable. Each case thus leaves a good entry for the
    // next to spoil.
    EXPECT_EQ(build(folder).cache, CacheUse::Stored);
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(build(folder).cache, CacheUse::Hit);
  }
  // A FIFO in the entry's place is passed over without waiting and replaced.
  fs::remove(path);
  // Opening a FIFO for reading normally blocks until a writer appears, so a careless read of the
  // entry would hang. The build therefore runs under a limit of 120 seconds, and an empty result
  // means it did not finish in time.
  const vantrell::testing::Fifo fifo(path);
  const auto use = fifo.read_in_time([&] { return build(folder).cache; }, std::chrono::seconds(120));
  ASSERT_TRUE(use) << "the cache waited on a FIFO entry";
  EXPECT_EQ(*use, CacheUse::Stored);
  EXPECT_EQ(build(folder).cache, CacheUse::Hit);
}

TEST_F(ProgramCacheTest, DefaultFolderIsPerUser) {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // Copied before the first setenv, since changing the environment may invalidate the pointers
  // that getenv returned.
  const std::string saved_xdg = xdg ? xdg : "", saved_home = home ? home : "";
  ::setenv("XDG_CACHE_HOME", "/x/cache", 1);
  ::setenv("HOME", "/h/user", 1);
  EXPECT_EQ(default_opencl_cache(), "/x/cache/vantrell/opencl_cache");
  ::setenv("XDG_CACHE_HOME", "relative", 1);
  // A relative XDG_CACHE_HOME is ignored, and the folder under HOME is used instead.
  EXPECT_EQ(default_opencl_cache(), "/h/user/.cache/vantrell/opencl_cache");
  ::unsetenv("XDG_CACHE_HOME");
  ::unsetenv("HOME");
  // With neither variable there is no place for a folder of the user's own. The answer is an empty
  // path, and preparing that gives a message, not a folder.
  EXPECT_EQ(default_opencl_cache(), "");
  EXPECT_FALSE(prepare_cache_folder("").empty());
  // Tells a variable that was unset from one that was empty, so later tests find the environment
  // as it was.
  xdg ? ::setenv("XDG_CACHE_HOME", saved_xdg.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
  home ? ::setenv("HOME", saved_home.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace vantrell::opencl
