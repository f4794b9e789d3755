/*
 * Checks how a container's root folder is chosen, which folders, file paths and stores come with
 * it, and how settings and identity survive a reopen. The tests that open a user do so below a
 * temporary folder, passing the root in the options or leaving it to the environment. Where
 * persistence or read-only access matters, a first user writes and is closed before a second one
 * opens the same root, so what the second sees must have come from disk.
 */
#include "src/container/user.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "src/container/container_root.h"
#include "src/container/safe_id.h"
#include "tests/support/sql_fixture.h"
#include "tests/support/temp_folder.h"

namespace vantrell::platform {
namespace {

// Sets (or with nullopt unsets) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before the change, because setenv may overwrite the text that getenv
    // points to.
    if (const char* old = ::getenv(name)) old_ = old;
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  // An empty old_ means the variable was not set before, so it is unset again and not left as an
  // empty string.
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive this object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

// Keeps the nine permission bits only, so the file type does not enter the comparison with 0700 or
// 0600.
unsigned mode_of(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

TEST(SafeId, UnsafeIdsGiveEmptyPaths) {
  testing::TempFolder folder;
  auto user = User::open("com.test.ids", {.root_path = folder / "root"});
  ASSERT_TRUE(user);
  // The length 3 keeps the null byte inside "a\0b". A leading dot or two dots in a row make an id
  // unsafe, while the single inner dot of "x.y" below is fine.
  for (const std::string& id : {std::string("../x"), std::string("a/b"), std::string(""),
                                std::string(".x"), std::string("a\0b", 3), std::string("a\\b"),
                                std::string(".."), std::string("x..y")}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(is_safe_id(id));
    // A refused id shows as an empty path, for the absolute form and for the storage-relative one
    // asked for with true.
    EXPECT_EQ((*user)->get_camera_file_path(id), "");
    EXPECT_EQ((*user)->get_film_file_path(id, true), "");
    EXPECT_EQ((*user)->get_print_file_path(id), "");
  }
  for (const std::string id : {"kodak-vision3-250d", "x.y", "a_b c"}) EXPECT_TRUE(is_safe_id(id));
}

TEST(User, FoldersAndFilePaths) {
  testing::TempFolder folder;
  const std::string root = folder / "root";
  // The trailing slash must be dropped, or the paths compared below would contain a double slash.
  auto opened = User::open("com.test.paths", {.root_path = root + "/"});
  ASSERT_TRUE(opened);
  const User& user = **opened;
  EXPECT_EQ(user.get_container_id(), "com.test.paths");
  EXPECT_EQ(user.get_storage_root(), root);
  // With true the path is relative to the storage root and starts with a slash; with false the
  // root is put in front.
  EXPECT_EQ(user.get_film_file_path("k", true), "/LUTs/film/k.mlut");
  EXPECT_EQ(user.get_print_file_path("p", true), "/LUTs/print/p.mlut");
  EXPECT_EQ(user.get_camera_file_path("c", false), root + "/LUTs/camera/c.clut");
  EXPECT_EQ(user.get_film_folder(true), "/LUTs/film");
  EXPECT_EQ(user.get_print_cache_folder(), root + "/LUTs/print/cache");
  EXPECT_EQ(user.get_data_folder(), root + "/data");
  // Nothing but the open has run so far, so the open itself must have made these folders, with
  // access for the owner alone.
  for (const std::string& path :
       {root, root + "/LUTs", user.get_camera_folder(), user.get_film_cache_folder(),
        user.get_print_folder(), user.get_data_folder()}) {
    EXPECT_EQ(mode_of(path), 0700u) << path;
  }
  EXPECT_EQ(user.get_camera_storage()->path(), root + "/LUTs/camera/camera_profile_1_4.db");
  EXPECT_EQ(user.get_film_storage()->path(), root + "/LUTs/film/film_profiles_1_4.db");
  EXPECT_EQ(user.get_print_storage()->path(), root + "/LUTs/print/print_profiles_1_4.db");
  EXPECT_EQ(user.get_print_storage()->name(), "print");
}

TEST(ContainerRoot, Derivation) {
  struct Case {
    const char* name;
    std::string root_path;
    std::optional<std::string> container_root;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;  // empty: an error
  };
  // The sources are tried in the order root path, container root variable, XDG data home, home. A
  // root path is used as it stands, "/r", while the others get the container id appended: "/c"
  // becomes "/c/com.test.a". An empty container root variable counts as unset, so the third case
  // moves on to "/x".
  const Case cases[] = {
      {"root path wins", "/r", "/c", "/x", "/h", "/r"},
      {"container root", "", "/c", "/x", "/h", "/c/com.test.a"},
      {"empty container root", "", "", "/x", "/h", "/x/vantrell/containers/com.test.a"},
      {"xdg data home", "", std::nullopt, "/x", "/h", "/x/vantrell/containers/com.test.a"},
      {"home", "", std::nullopt, std::nullopt, "/h",
       "/h/.local/share/vantrell/containers/com.test.a"},
      {"nothing", "", std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three guards last for one turn of the loop, so a case does not inherit the variables of
    // the one before.
    ScopedEnv a("VANTRELL_CONTAINER_ROOT", c.container_root);
    ScopedEnv b("XDG_DATA_HOME", c.xdg);
    ScopedEnv d("HOME", c.home);
    auto root = container_root("com.test.a", c.root_path);
    if (c.expected.empty()) {
      EXPECT_FALSE(root);
    } else {
      ASSERT_TRUE(root);
      EXPECT_EQ(*root, c.expected);
    }
  }
  // The id is checked even when an explicit root path is given, although that path would not
  // contain the id.
  for (const char* bad : {"", "../evil", "a/b", ".hidden"}) {
    EXPECT_EQ(container_root(bad, "/r").error().value(), 400) << bad;
  }
}

TEST(User, UnsafeContainerIdCreatesNothing) {
  testing::TempFolder folder;
  // With no root path in the options, this variable places containers below the temporary folder.
  // The refused open must leave that folder empty, and the second open shows that the same set-up
  // does lead there with a safe id.
  ScopedEnv env("VANTRELL_CONTAINER_ROOT", folder.path());
  EXPECT_EQ(User::open("../outside").error().value(), 400);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  auto user = User::open("com.test.env");
  ASSERT_TRUE(user);
  EXPECT_EQ((*user)->get_storage_root(), folder / "com.test.env");
}

// The stores and profile files go below the container's own folders: a link planted among them
// refuses the open by its path and no store is made where it points. The root may be a link.
TEST(User, ALinkInsideTheContainerRefusesTheOpen) {
  testing::TempFolder folder;
  const std::string root = folder / "root";
  const std::string outside = folder / "outside";
  std::filesystem::create_directories(root + "/LUTs");
  std::filesystem::create_directories(outside);
  for (const char* planted : {"/data", "/LUTs/film/cache", "/LUTs/print"}) {
    SCOPED_TRACE(planted);
    // The parents are real folders, so the planted name is the only link below the root. Creating
    // the link throws if the name already exists, so an earlier refused open must not have made a
    // real folder there.
    std::filesystem::create_directories(std::filesystem::path(root + planted).parent_path());
    std::filesystem::create_directory_symlink(outside, root + planted);
    const auto opened = User::open("com.test.links", {.root_path = root});
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), Error(400, root + planted + " is not used: it is a symbolic link"));
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    // Removes the link itself and leaves the outside folder in place for the next turn.
    std::filesystem::remove(root + planted);
  }
  std::filesystem::create_directory_symlink(root, folder / "linked-root");
  const auto opened = User::open("com.test.links", {.root_path = folder / "linked-root"});
  ASSERT_TRUE(opened) << opened.error().message();
  // Looked up through the real root, which shows that the store was made behind the linked one.
  EXPECT_TRUE(std::filesystem::exists(root + "/LUTs/print/print_profiles_1_4.db"));
}

TEST(User, SettingsAndIdentityPersistInPrivateFiles) {
  testing::TempFolder folder;
  const ContainerOptions options{.root_path = folder / "root"};
  {
    auto user = User::open("com.test.settings", options);
    ASSERT_TRUE(user);
    // A key that was not set gives 602, not an empty value.
    EXPECT_EQ((*user)->get_setting(kAccessTokenKey).error().value(), 602);
    // An Error tests true when it holds a failure, so EXPECT_FALSE means the write succeeded.
    EXPECT_FALSE((*user)->set_setting("token-1", kAccessTokenKey));
    EXPECT_FALSE((*user)->set_setting(2, kDownloadModeKey));
    EXPECT_FALSE((*user)->set_setting("https://bundle.test", kRestUrlKey));
    EXPECT_FALSE((*user)->set_identity({"cuid-1", "key-text", "jo", "Jo Doe"}));
  }
  EXPECT_EQ(mode_of(folder / "root/settings.json"), 0600u);
  EXPECT_EQ(mode_of(folder / "root/identity.json"), 0600u);
  // The first user went out of scope above, so these values can only come from the two files.
  auto user = User::open("com.test.settings", options);
  ASSERT_TRUE(user);
  EXPECT_EQ(*(*user)->get_setting(kAccessTokenKey), "token-1");
  EXPECT_EQ(*(*user)->get_setting(kDownloadModeKey), 2);
  EXPECT_EQ(*(*user)->get_setting(kRestUrlKey), "https://bundle.test");
  EXPECT_EQ((*user)->get_cuid(), "cuid-1");
  EXPECT_EQ((*user)->get_private_key(), "key-text");
  EXPECT_EQ((*user)->get_user_name(), "jo");
  EXPECT_EQ((*user)->get_full_name(), "Jo Doe");
}

TEST(User, ReadOnlyContainerRefusesWritesAndStillReads) {
  testing::TempFolder folder;
  const std::string root = folder / "root";
  {
    auto writer = User::open("com.test.ro", {root, false, false});
    ASSERT_TRUE(writer);
    ASSERT_FALSE((*writer)->set_setting("t", kAccessTokenKey));
    common::profile::ProfileInfo film;
    film.id = "kodak";
    // Outside test mode a listing leaves unpublished profiles out.
    film.is_published = true;
    ASSERT_FALSE((*writer)->get_film_storage()->update_profile(film));
  }
  auto user = User::open("com.test.ro", {root, true, false});
  ASSERT_TRUE(user);
  EXPECT_TRUE((*user)->is_read_only());
  EXPECT_EQ((*user)->set_setting("u", kAccessTokenKey), Error(604, "Preference db is read only"));
  EXPECT_EQ((*user)->set_identity({}).value(), 604);
  EXPECT_EQ(*(*user)->get_setting(kAccessTokenKey), "t");
  const Error store_read_only(604, "Profile db is read only");
  // Neither force nor an empty profile changes the answer: read-only is reported before anything
  // else about the write.
  EXPECT_EQ((*user)->get_film_storage()->update_profile({}, true), store_read_only);
  EXPECT_EQ((*user)->get_print_storage()->update_profile({}, true), store_read_only);
  EXPECT_EQ((*user)->get_camera_storage()->update_profile({}), store_read_only);
  EXPECT_EQ((*user)->get_film_storage()->get_profiles(), std::vector<std::string>{"kodak"});
}

}  // namespace
}  // namespace vantrell::platform
