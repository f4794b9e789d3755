/*
 * Checks PrintProfileList, which holds three built-in entries and takes in further ones from a
 * profile store or one at a time. Added entries go in before the last built-in, and a profile
 * whose local path would lead out of the storage root is left out. The tests fill a store in a
 * temporary container, call reload and compare the entries in order. Calling add_builtin_profiles
 * takes the list back to the built-ins alone, which the concurrency test uses to make it grow and
 * shrink under its readers.
 */
#include "profiles/print_profile_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/hash.h"
#include "tests/profiles/container_fixture.h"

namespace vantrell::ofx {
namespace {

class PrintProfileListTest : public testing::ContainerTest {
 protected:
  // Keeps the list's order, so comparing the result checks positions as well as membership.
  static std::vector<std::string> ids(const PrintProfileList& list) {
    std::vector<std::string> out;
    for (const auto& entry : list.entries()) out.push_back(entry.id);
    return out;
  }
  platform::film::ProfileStorage& store() { return *user_->get_print_storage(); }
};

TEST_F(PrintProfileListTest, StartsWithTheBuiltInEntries) {
  struct Expected {
    const char* id;
    const char* caption;
    bool compensate_paper, normalize, cineon_print_space;
  } expected[] = {{"linear", "Linear", false, true, false},
                  {"cineon:film-log", "Cineon Film Log", true, false, true},
                  {"kodak:endura-glossy:paper", "Kodak Endura Glossy Paper", false, false, false}};
  // Nothing is loaded here: the constructor alone has to supply the built-ins.
  const PrintProfileList list;
  const auto entries = list.entries();
  ASSERT_EQ(entries.size(), 3u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(entries[i].id, expected[i].id);
    EXPECT_EQ(entries[i].caption, expected[i].caption);
    EXPECT_EQ(entries[i].path, "");
    // The hash is taken from the id, not from the caption or path.
    EXPECT_EQ(entries[i].id_hash, fnv1a64(expected[i].id));
    EXPECT_TRUE(entries[i].is_builtin);
    EXPECT_EQ(entries[i].compensate_paper, expected[i].compensate_paper);
    EXPECT_EQ(entries[i].normalize, expected[i].normalize);
    EXPECT_FALSE(entries[i].iso_index_enabled);
    EXPECT_EQ(entries[i].cineon_print_space, expected[i].cineon_print_space);
    EXPECT_TRUE(entries[i].use_storage_dir);
  }
  // Holds as long as nothing earlier in the process has added stored profiles to the list this
  // returns.
  EXPECT_EQ(get_print_profile_list().entries(), entries);
}

TEST_F(PrintProfileListTest, ReloadPutsStoredProfilesBeforeTheLastBuiltInEntry) {
  PrintProfileList list;
  // The count covers the stored profiles taken in and not the built-ins, so it is 0 here while the
  // list has 3 entries.
  EXPECT_EQ(list.reload(store()), 0u);
  EXPECT_EQ(list.entries().size(), 3u) << "an empty store leaves the list";

  // Stored b before a, yet expected after it below: the list does not follow the order of
  // insertion.
  add_print("print-b", "/LUTs/print/print-b.mlut");
  add_print("print-a", "/LUTs/print/print-a.mlut");
  // The first `..` cancels `/LUTs` and the second climbs above the storage root.
  add_print("print-escape", "/LUTs/../../print-escape.mlut");
  EXPECT_EQ(list.reload(store()), 2u) << "the unsafe path is left out";
  EXPECT_EQ(ids(list), (std::vector<std::string>{"linear", "cineon:film-log", "print-a", "print-b",
                                                 "kodak:endura-glossy:paper"}));
  // Index 2 is the first place after the two leading built-ins.
  const PrintProfileEntry stored = list.entries()[2];
  EXPECT_EQ(stored.caption, "Caption of print-a");
  EXPECT_EQ(stored.path, "/LUTs/print/print-a.mlut");
  EXPECT_EQ(stored.id_hash, fnv1a64("print-a"));
  EXPECT_FALSE(stored.is_builtin);
  // Stored profiles get their own fixed set of flags; the ISO index, for one, is on here and off
  // for the built-ins.
  EXPECT_TRUE(stored.compensate_paper);
  EXPECT_FALSE(stored.normalize);
  EXPECT_TRUE(stored.iso_index_enabled);
  EXPECT_FALSE(stored.cineon_print_space);
  EXPECT_TRUE(stored.use_storage_dir);

  // A second reload replaces the stored entries of the first.
  list.reload(store());
  // Three built-ins and two stored profiles; appending on the second reload would give 7.
  EXPECT_EQ(list.entries().size(), 5u);
  list.add_builtin_profiles();
  EXPECT_EQ(list.entries().size(), 3u);
}

TEST_F(PrintProfileListTest, AddProfileRefusesPathsOutsideTheStorageRoot) {
  PrintProfileList list;
  auto profile = record<common::profile::ProfileInfo>("print-x", "/LUTs/print/print-x.mlut");
  EXPECT_TRUE(list.add_profile(profile));
  // A local path needs exactly one leading slash and must stay below the root. The first path
  // climbs out, the second begins with two slashes, and the last two have no leading slash.
  for (const char* path : {"/etc/../../x.mlut", "//etc/x.mlut", "", "LUTs/print/x.mlut"}) {
    SCOPED_TRACE(path);
    profile.local_path = path;
    EXPECT_FALSE(list.add_profile(profile));
  }
  // The refused calls leave the list as it was, with the accepted profile in it once.
  EXPECT_EQ(ids(list), (std::vector<std::string>{"linear", "cineon:film-log", "print-x",
                                                 "kodak:endura-glossy:paper"}));
}

using PrintProfileListConcurrencyTest = PrintProfileListTest;

TEST_F(PrintProfileListConcurrencyTest, ReadersSeeWholeListsWhileItIsRebuilt) {
  add_print("print-a", "/LUTs/print/print-a.mlut");
  add_print("print-b", "/LUTs/print/print-b.mlut");
  PrintProfileList list;
  std::atomic<bool> done{false};
  // Readers only count bad snapshots; the check itself waits until they have been joined.
  std::atomic<int> partial{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!done) {
        const auto entries = list.entries();
        // A whole list has 3 entries, or 5 with the two stored profiles, and ends with the paper
        // entry. Any other size or ending means that a reader saw a rebuild halfway.
        if ((entries.size() != 3 && entries.size() != 5) ||
            entries.back().id != "kodak:endura-glossy:paper") {
          ++partial;
        }
      }
    });
  }
  for (int i = 0; i < 50; ++i) {
    // Each round takes the list to 5 entries and back to 3, so both states recur while the readers
    // copy it.
    list.reload(store());
    list.add_builtin_profiles();
  }
  // Must be set before the joins, because the readers loop until they see it.
  done = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(partial, 0);
}

}  // namespace
}  // namespace vantrell::ofx
