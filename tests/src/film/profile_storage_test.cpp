/*
 * Exercises the film profile store on a SQLite file in a temporary folder: when a write adds a
 * row, which row a read returns, what the listing and the ordered index contain, and how older,
 * read-only and damaged files behave. The fixture keeps just the folder and the path, so a test
 * can open the same file several times with different options. States that the store's own calls
 * do not produce directly, such as a retired row or an older data version, are made by running SQL
 * on the file. An Error that tests false means success, so ASSERT_FALSE around a write asserts
 * that it went through.
 */
#include "src/film/profile_storage.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/Statement.h>

#include "common/hash.h"
#include "src/common/profile/msgpack.h"
#include "tests/support/damaged_store.h"
#include "tests/support/sql_fixture.h"
#include "tests/support/temp_folder.h"

namespace vantrell::platform::film {
namespace {

using common::profile::ProfileInfo;

// The same arguments give equal profiles, the fixed datetime included, so a test can compare a
// read-back profile with a freshly made one.
ProfileInfo make_profile(const std::string& id, int revision, bool published = true,
                         bool video = true) {
  ProfileInfo p;
  p.id = id;
  p.caption = "Caption " + id;
  p.revision = revision;
  p.is_published = published;
  p.is_video_enabled = video;
  p.local_path = "/LUTs/film/" + id + ".mlut";
  p.url = "https://profiles.test/" + id;
  p.datetime = 1700000000;
  return p;
}

class FilmStoreTest : public ::testing::Test {
 protected:
  // The options are read-only, test mode and video-only, in that order. Each call makes a separate
  // store on the same file.
  std::unique_ptr<ProfileStorage> open(store::StoreOptions options = {false, false, false}) {
    return std::make_unique<ProfileStorage>(path_, "film", options);
  }
  // Counts retired rows along with the current one, since a write that replaces the current row
  // keeps the old row and adds another. It uses its own read-only connection, so it sees what has
  // been committed to the file.
  int rows(const std::string& id) {
    SQLite::Database db(path_, SQLite::OPEN_READONLY);
    SQLite::Statement count(db, "SELECT COUNT(*) FROM profiles WHERE id = ?");
    count.bind(1, id);
    count.executeStep();
    return count.getColumn(0).getInt();
  }
  // Must stay above path_, whose initialiser uses it: members are initialised in the order they
  // are declared.
  testing::TempFolder folder_;
  std::string path_ = folder_ / kFilmStoreFile;
};

// The write rule: a new current row only when there is none, the stored revision is lower,
// the stored data version is older, the publication flag differs, or the write is forced.
TEST_F(FilmStoreTest, WriteRule) {
  struct Case {
    const char* name;
    bool stored;           // a current row exists before the write
    int stored_revision;
    bool stored_published;
    int stored_db_version;  // written over the stored row
    bool retired;          // the stored row is made not current
    int revision;
    bool published;
    bool force;
    bool written;
  };
  // In "older data version" the revisions are equal at 2 and only the stored 1000 lets the write
  // through. "Higher stored revision" offers 2 against 3, so no row is added and 3 stays current;
  // "forced lower" offers the same pair with force, and 2 becomes current.
  const Case cases[] = {
      {"no row", false, 0, true, 1110, false, 1, true, false, true},
      {"no current row", true, 5, true, 1110, true, 1, true, false, true},
      {"lower stored revision", true, 1, true, 1110, false, 2, true, false, true},
      {"higher stored revision", true, 3, true, 1110, false, 2, true, false, false},
      {"older data version", true, 2, true, 1000, false, 2, true, false, true},
      {"publication differs", true, 2, false, 1110, false, 2, true, false, true},
      {"forced", true, 2, true, 1110, false, 2, true, true, true},
      {"forced lower", true, 3, true, 1110, false, 2, true, true, true},
      {"unchanged", true, 2, true, 1110, false, 2, true, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one file, so each takes its own id and the row counts do not mix.
    const std::string id = "film-" + std::to_string(n++);
    auto store = open();
    if (c.stored) {
      ASSERT_FALSE(store->update_profile(make_profile(id, c.stored_revision, c.stored_published)));
      testing::execute_sql(path_, "UPDATE profiles SET db_version = " +
                                   std::to_string(c.stored_db_version) +
                                   (c.retired ? ", is_actual = 0" : "") + " WHERE id = '" + id +
                                   "'");
    }
    // Counted after the set-up, so the difference belongs to the tested write alone.
    const int before = rows(id);
    // A write that the rule skips is still a success; only the row count tells the two apart.
    EXPECT_FALSE(store->update_profile(make_profile(id, c.revision, c.published), c.force));
    EXPECT_EQ(rows(id) - before, c.written ? 1 : 0);
    auto current = store->get_profile(id, -1);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->revision, c.written ? c.revision : c.stored_revision);
    EXPECT_GE(store->get_profile_index(id), 0);
  }
}

TEST_F(FilmStoreTest, GetProfileReturnsTheHighestCurrentRevision) {
  auto store = open();
  ASSERT_FALSE(store->update_profile(make_profile("kodak", 1)));
  ASSERT_FALSE(store->update_profile(make_profile("kodak", 3)));
  // Lower than the stored 3 and not forced, so this adds nothing and the read below still gives
  // revision 3.
  ASSERT_FALSE(store->update_profile(make_profile("kodak", 2)));
  auto found = store->get_profile("kodak", -1);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, make_profile("kodak", 3));
  // The second argument asks for a data version: the stored row answers to 1110, but 1111 gives
  // the same 602 as an unknown id. With -1 the row is found without asking for a version.
  EXPECT_TRUE(store->get_profile("kodak", 1110));
  EXPECT_EQ(store->get_profile("kodak", 1111).error(),
            Error(602, "Film profile has not been found..."));
  EXPECT_EQ(store->get_profile("fuji", -1).error().value(), 602);
  // An unpublished current row is found too.
  ASSERT_FALSE(store->update_profile(make_profile("kodak", 3, false)));
  EXPECT_FALSE(store->get_profile("kodak", -1)->is_published);
}

TEST_F(FilmStoreTest, ListedProfiles) {
  {
    auto writer = open();
    // Written out of alphabetical order, so the sorted ids expected below must come from the
    // listing and not from the order of insertion.
    ASSERT_FALSE(writer->update_profile(make_profile("d-unpub-video", 1, false, true)));
    ASSERT_FALSE(writer->update_profile(make_profile("b-pub-novideo", 1, true, false)));
    ASSERT_FALSE(writer->update_profile(make_profile("a-pub-video", 1, true, true)));
    ASSERT_FALSE(writer->update_profile(make_profile("c-retired", 1, true, true)));
  }
  testing::execute_sql(path_, "UPDATE profiles SET is_actual = 0 WHERE id = 'c-retired'");
  struct Case {
    bool test_mode;
    bool video_only;
    std::vector<std::string> ids;
  };
  // Test mode adds the unpublished "d-unpub-video", and video-only drops "b-pub-novideo". The
  // retired row stays out in all four combinations.
  const Case cases[] = {
      {false, false, {"a-pub-video", "b-pub-novideo"}},
      {false, true, {"a-pub-video"}},
      {true, false, {"a-pub-video", "b-pub-novideo", "d-unpub-video"}},
      {true, true, {"a-pub-video", "d-unpub-video"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.test_mode << c.video_only);
    EXPECT_EQ(open({false, c.test_mode, c.video_only})->get_profiles(-1), c.ids);
  }
}

TEST_F(FilmStoreTest, OrderedIndexRanksCurrentIds) {
  auto store = open();
  for (const char* id : {"c", "a", "b"}) ASSERT_FALSE(store->update_profile(make_profile(id, 1)));
  EXPECT_EQ(store->get_profile_index("a"), 0);
  EXPECT_EQ(store->get_profile_index("b"), 1);
  EXPECT_EQ(store->get_profile_index("c"), 2);
  // An unpublished id takes a rank too: "aa" sorts between "a" and "b" and moves "b" from 1 to 2.
  // The second revision of "c" adds a row but no rank, so "c" ends at 3 and not 4.
  ASSERT_FALSE(store->update_profile(make_profile("aa", 1, false)));
  ASSERT_FALSE(store->update_profile(make_profile("c", 2)));
  EXPECT_EQ(store->get_profile_index("a"), 0);
  EXPECT_EQ(store->get_profile_index("aa"), 1);
  EXPECT_EQ(store->get_profile_index("b"), 2);
  EXPECT_EQ(store->get_profile_index("c"), 3);
  EXPECT_EQ(store->get_profile_index("zz"), -1);
  testing::execute_sql(path_, "UPDATE profiles SET is_actual = 0 WHERE id = 'b'");
  // With its only row retired, the id has no rank left, and -1 is the same answer as for an id
  // that was not stored.
  EXPECT_EQ(store->get_profile_index("b"), -1);
}

TEST_F(FilmStoreTest, SynchronisationAddsMissingColumnsAndKeepsRows) {
  // The packed profile is turned into hex because the SQL below is plain text and takes the blob
  // as an x'..' literal.
  const std::string data = [] {
    const auto bytes = common::profile::pack(nlohmann::json(make_profile("old", 4)));
    std::string hex;
    for (std::uint8_t b : bytes) {
      // Room for two hex digits and the terminating null that snprintf writes.
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02x", b);
      hex += digits;
    }
    return hex;
  }();
  // The table must exist before the first open, so that the store meets a file with these seven
  // columns and has to bring it up to date without losing the row.
  testing::execute_sql(path_,
                    "CREATE TABLE profiles (id TEXT, hash INTEGER, revision INTEGER, "
                    "is_actual INTEGER, is_published INTEGER, db_version INTEGER, data BLOB);"
                    "INSERT INTO profiles VALUES ('old', " +
                        std::to_string(fnv1a64_signed("old")) + ", 4, 1, 1, 1110, x'" + data +
                        "')");
  auto store = open();
  auto found = store->get_profile("old", -1);
  ASSERT_TRUE(found) << found.error().message();
  EXPECT_EQ(found->revision, 4);
  EXPECT_EQ(store->get_profile_index("old"), 0);
  EXPECT_THAT(store->get_profiles(), ::testing::ElementsAre("old"));
  // A write after the update shows that the changed table takes new rows. "new" sorts before
  // "old", so the old row moves from rank 0 to 1.
  ASSERT_FALSE(store->update_profile(make_profile("new", 1)));
  EXPECT_EQ(store->get_profile_index("new"), 0);
  EXPECT_EQ(store->get_profile_index("old"), 1);
}

TEST_F(FilmStoreTest, ReadOnlyStoreRefusesEveryWriteAndStillReads) {
  // The temporary store is closed at the end of this statement, leaving a filled file for the
  // read-only store.
  ASSERT_FALSE(open()->update_profile(make_profile("kodak", 1)));
  auto store = open({true, false, false});
  EXPECT_TRUE(store->is_read_only());
  const Error read_only(604, "Profile db is read only");
  EXPECT_EQ(store->update_profile(make_profile("fuji", 1)), read_only);
  // A writable store would skip this unchanged profile and report success; here the read-only
  // check answers first.
  EXPECT_EQ(store->update_profile(make_profile("kodak", 1)), read_only);
  EXPECT_EQ(store->update_profile(make_profile("kodak", 2), true), read_only);
  EXPECT_EQ(store->get_profile("kodak", -1)->revision, 1);
  EXPECT_THAT(store->get_profiles(), ::testing::ElementsAre("kodak"));
  EXPECT_EQ(store->get_profile_index("kodak"), 0);
}

TEST_F(FilmStoreTest, BadRowGives400) {
  auto store = open();
  ASSERT_FALSE(store->update_profile(make_profile("kodak", 1)));
  // This data cannot be unpacked, which gives 400. Data that unpacks to something other than a
  // record gives 604, as the next test shows.
  testing::execute_sql(path_, "UPDATE profiles SET data = x'00ff' WHERE id = 'kodak'");
  const Error e = store->get_profile("kodak", -1).error();
  EXPECT_EQ(e.value(), 400);
  EXPECT_THAT(e.message(), ::testing::StartsWith(" **** ProfileStorage[film] Error: "));
}

TEST_F(FilmStoreTest, RowWhoseDocumentIsNotARecordGives604) {
  auto store = open();
  ASSERT_FALSE(store->update_profile(make_profile("kodak", 1)));
  for (const char* data : {"x'05'", "x'90'", "x'c0'"}) {  // 5, [], null
    SCOPED_TRACE(data);
    testing::execute_sql(path_, std::string("UPDATE profiles SET data = ") + data + " WHERE id = 'kodak'");
    const auto read = store->get_profile("kodak", -1);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().value(), 604);
  }
}

TEST_F(FilmStoreTest, DamagedStoreRefusesWritesAndFailsReads) {
  ASSERT_FALSE(open()->update_profile(make_profile("kodak", 1)));
  // The row is written first so that the table has a page to damage.
  testing::damage_table_page(path_, "profiles");
  auto store = open();
  const Error write = store->update_profile(make_profile("fuji", 1));
  EXPECT_EQ(write.value(), 604);
  EXPECT_THAT(write.message(), ::testing::StartsWith("Profile db is damaged: "));
  EXPECT_EQ(store->get_profile("kodak", -1).error().value(), 400);
  // The listing and the index return no Error, so a failed read looks like an empty store: no ids,
  // and -1 as the rank.
  EXPECT_THAT(store->get_profiles(), ::testing::IsEmpty());
  EXPECT_EQ(store->get_profile_index("kodak"), -1);
}

// Another process writes while this one reads: WAL and the busy time-out keep both going.
TEST_F(FilmStoreTest, ReadsWhileAnotherProcessWrites) {
  constexpr int kRows = 200;
  auto reader = open();
  ASSERT_FALSE(reader->update_profile(make_profile("seed", 1)));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int failures = 0;
    {
      // The child opens its own store, because a SQLite connection must not be carried across a
      // fork. The inner block closes it before _exit, which runs no destructors and so also leaves
      // the inherited reader alone.
      ProfileStorage writer(path_, "film", {false, false, false});
      for (int i = 0; i < kRows; ++i) {
        char id[16];
        // Zero padding makes the ids sort as p000 to p199, ahead of "seed".
        std::snprintf(id, sizeof id, "p%03d", i);
        if (writer.update_profile(make_profile(id, 1))) ++failures;
      }
    }
    ::_exit(failures == 0 ? 0 : 1);
  }
  std::size_t seen = 0;
  int reads = 0;
  int overlapped = 0;
  int status = 0;
  for (;;) {
    // Polled before the reads, so the last turn still does a full round of reads after the child
    // has ended.
    const bool done = ::waitpid(child, &status, WNOHANG) == child;
    const auto ids = reader->get_profiles();
    // Rows are only added here and a failed listing comes back empty, so a shrinking count means a
    // failed read.
    ASSERT_GE(ids.size(), seen) << "a read failed after " << reads << " reads";
    // Counts listings taken while the writer was partway, from 2 to 200 ids. It is recorded and
    // not asserted, since it depends on how the two processes are scheduled.
    if (ids.size() > 1 && ids.size() < kRows + 1u) ++overlapped;
    seen = ids.size();
    auto seed = reader->get_profile("seed", -1);
    ASSERT_TRUE(seed) << seed.error().message();
    ASSERT_GE(reader->get_profile_index("seed"), 0);
    ++reads;
    if (done) break;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the writer saw a failed write";
  RecordProperty("reads_during_writes", overlapped);
  EXPECT_EQ(reader->get_profiles().size(), kRows + 1u);
  // The child's 200 ids take ranks 0 to 199, which leaves 200 for "seed".
  EXPECT_EQ(reader->get_profile_index("seed"), kRows);
  // This process can still write after the other one has finished.
  EXPECT_FALSE(reader->update_profile(make_profile("zz", 1)));
}

}  // namespace
}  // namespace vantrell::platform::film
