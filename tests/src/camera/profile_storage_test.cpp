/*
 * Runs ProfileStorage against a database file in a temporary folder that lasts for one test.
 * Records go in through update_references and update_profile, whose Error result tests as false on
 * success; some tests then alter rows or pages directly, and the reads show what the storage makes
 * of them. A single read reports a failure through its error, whereas the list reads come back
 * empty or without the rows they skip. Several tests close one storage and open another on the
 * same path, so state passes between them only through the file.
 */
#include "src/camera/profile_storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/damaged_store.h"
#include "tests/support/sql_fixture.h"
#include "tests/support/temp_folder.h"

namespace vantrell::platform::camera {
namespace {

using vantrell::camera::Model;
using vantrell::camera::References;
using vantrell::camera::Vendor;
using Profile = vantrell::camera::ProfileInfo;

// The vendor is fixed to "arri", and the format id and local path derive from the id, so "p1"
// gives "p1-format" and "/LUTs/camera/p1.clut". With the default arguments a profile passes both
// the published and the video filter, so a test names just the flag or model it is about.
Profile make_profile(const std::string& id, const std::string& caption, bool published = true,
                     bool video = true, const std::string& model = "alexa") {
  Profile p;
  p.id = id;
  p.caption = caption;
  p.vendor_id = "arri";
  p.model_id = model;
  p.format_id = id + "-format";
  p.revision = 2;
  p.is_published = published;
  p.is_video_enabled = video;
  p.local_path = "/LUTs/camera/" + id + ".clut";
  return p;
}

Vendor vendor(const std::string& id, const std::string& name) {
  Vendor v;
  v.id = id;
  v.name = name;
  return v;
}

std::vector<std::string> ids(const std::vector<Profile>& profiles) {
  std::vector<std::string> out;
  for (const auto& p : profiles) out.push_back(p.id);
  return out;
}

class CameraStoreTest : public ::testing::Test {
 protected:
  // Each call opens the same path_, so a later storage sees the rows an earlier one left.
  // StoreOptions is filled by position with read_only first, the reverse of this parameter order;
  // both are bool, so a swap would still compile.
  std::unique_ptr<ProfileStorage> open(bool test_mode, bool read_only = false) {
    return std::make_unique<ProfileStorage>(path_, store::StoreOptions{read_only, test_mode});
  }
  // Must stay declared before path_: members are initialised in declaration order, and path_ is
  // built from folder_.
  testing::TempFolder folder_;
  std::string path_ = folder_ / kCameraStoreFile;
};

TEST_F(CameraStoreTest, ReadsAreOrderedByNameAndCaption) {
  auto store = open(false);
  References refs;
  // Stored out of name order, so that the sorted result below can't come from insertion order.
  refs.vendors = {vendor("sony", "Sony"), vendor("arri", "Arri"),
                  vendor("canon", "Canon")};
  Model venice;
  venice.id = "venice";
  venice.name = "Venice";
  venice.vendor_id = "sony";
  // Copied from venice to keep vendor_id "sony"; alexa is also a copy but changes the vendor, so
  // get_models("sony") must return two of the three models.
  Model burano = venice;
  burano.id = "burano";
  burano.name = "Burano";
  Model alexa = venice;
  alexa.id = "alexa";
  alexa.name = "Alexa";
  alexa.vendor_id = "arri";
  refs.models = {venice, alexa, burano};
  ASSERT_FALSE(store->update_references(refs));
  // By caption the order is "Alexa Rec709", "LogC3", "LogC4", that is p2, p3, p1, which matches
  // neither the ids nor the order of insertion.
  for (const auto& [id, caption] : std::vector<std::pair<std::string, std::string>>{
           {"p1", "LogC4"}, {"p2", "Alexa Rec709"}, {"p3", "LogC3"}}) {
    ASSERT_FALSE(store->update_profile(make_profile(id, caption)));
  }

  std::vector<std::string> vendor_names;
  for (const auto& v : store->get_vendors()) vendor_names.push_back(v.name);
  EXPECT_THAT(vendor_names, ::testing::ElementsAre("Arri", "Canon", "Sony"));
  const auto models = store->get_models("sony");
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0], burano);
  EXPECT_EQ(models[1], venice);
  EXPECT_THAT(ids(store->get_model_profiles("arri", "alexa", -1)),
              ::testing::ElementsAre("p2", "p3", "p1"));
  EXPECT_THAT(ids(store->get_formats("arri", "other", -1)), ::testing::IsEmpty());
  EXPECT_THAT(store->get_profiles(), ::testing::ElementsAre("p1", "p2", "p3"));
}

// Which rows the reads list: published ones, every one in test mode, and never a
// video-disabled profile in the model profiles.
TEST_F(CameraStoreTest, PublishedTestModeAndVideoFilter) {
  {
    // The inner scope closes the writer before the table is edited through another connection.
    auto writer = open(false);
    References refs;
    refs.vendors = {vendor("arri", "Arri"), vendor("hidden", "Hidden")};
    ASSERT_FALSE(writer->update_references(refs));
    ASSERT_FALSE(writer->update_profile(make_profile("pub-video", "a", true, true)));
    ASSERT_FALSE(writer->update_profile(make_profile("pub-novideo", "b", true, false)));
    ASSERT_FALSE(writer->update_profile(make_profile("unpub-video", "c", false, true)));
    ASSERT_FALSE(writer->update_profile(make_profile("unpub-novideo", "d", false, false)));
  }
  // The vendor helper sets just an id and a name, so the published flag is cleared directly in the
  // table.
  testing::execute_sql(path_, "UPDATE vendors SET is_published = 0 WHERE id = 'hidden'");

  struct Case {
    bool test_mode;
    std::vector<std::string> model_profiles;
    std::vector<std::string> listed;
    std::vector<std::string> vendors;
  };
  // The two lists differ on purpose: get_profiles keeps "pub-novideo", which get_model_profiles
  // drops even in test mode. The listed ids come back sorted, although "pub-video" was stored
  // first.
  const Case cases[] = {
      {false, {"pub-video"}, {"pub-novideo", "pub-video"}, {"arri"}},
      {true,
       {"pub-video", "unpub-video"},
       {"pub-novideo", "pub-video", "unpub-novideo", "unpub-video"},
       {"arri", "hidden"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.test_mode);
    auto store = open(c.test_mode);
    EXPECT_EQ(ids(store->get_model_profiles("arri", "alexa", -1)), c.model_profiles);
    EXPECT_EQ(store->get_profiles(), c.listed);
    std::vector<std::string> vendors;
    for (const auto& v : store->get_vendors()) vendors.push_back(v.id);
    EXPECT_EQ(vendors, c.vendors);
    // An unpublished profile is hidden from a read by id as well, not just from the lists.
    EXPECT_EQ(store->get_profile("unpub-video", -1).has_value(), c.test_mode);
  }
}

TEST_F(CameraStoreTest, GetProfileByIdAndDataVersion) {
  auto store = open(false);
  const Profile stored = make_profile("p1", "LogC");
  ASSERT_FALSE(store->update_profile(stored));
  // The same stored profile is found for 1110 and for -1 but not for 1111, where the error is the
  // same 602 that an unknown id gives.
  auto found = store->get_profile("p1", 1110);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, stored);
  EXPECT_TRUE(store->get_profile("p1", -1));
  EXPECT_EQ(store->get_profile("p1", 1111).error(),
            Error(602, "Camera profile has not been found..."));
  EXPECT_EQ(store->get_profile("p2", -1).error().value(), 602);

  // Writing an id that already exists replaces its row: the revision goes from 2 to 3 and one
  // profile is still listed.
  Profile newer = stored;
  newer.revision = 3;
  ASSERT_FALSE(store->update_profile(newer));
  EXPECT_EQ(store->get_profile("p1", -1)->revision, 3);
  EXPECT_EQ(store->get_profiles().size(), 1u);
}

TEST_F(CameraStoreTest, OneBadRowEmptiesTheListNotPartOfIt) {
  auto store = open(false);
  ASSERT_FALSE(store->update_profile(make_profile("good", "a")));
  ASSERT_FALSE(store->update_profile(make_profile("bad", "b")));
  ASSERT_FALSE(store->update_profile(make_profile("other-model", "c", true, true, "mini")));
  // MessagePack reserves the byte c1, so this document can't be decoded at all.
  testing::execute_sql(path_, "UPDATE profiles SET data = x'c1' WHERE id = 'bad'");

  // "good" is lost from the list because it shares the model "alexa" with the bad row. The "mini"
  // query doesn't select that row and is unaffected.
  EXPECT_THAT(store->get_model_profiles("arri", "alexa", -1), ::testing::IsEmpty());
  EXPECT_THAT(ids(store->get_model_profiles("arri", "mini", -1)),
              ::testing::ElementsAre("other-model"));
  EXPECT_EQ(store->get_profile("bad", -1).error().value(), 400);
  EXPECT_TRUE(store->get_profile("good", -1));
}

TEST_F(CameraStoreTest, RowsWhoseDocumentIsNotARecordAreSkipped) {
  {
    auto store = open(false);
    References refs;
    refs.vendors = {vendor("arri", "Arri"), vendor("red", "Red"), vendor("sony", "Sony")};
    ASSERT_FALSE(store->update_references(refs));
    ASSERT_FALSE(store->update_profile(make_profile("good", "a")));
    ASSERT_FALSE(store->update_profile(make_profile("number", "b")));
  }
  // MessagePack of 5, of "a", and of {"revision": 1.5}.
  testing::execute_sql(path_, "UPDATE vendors SET data = x'05' WHERE id = 'red'");
  testing::execute_sql(path_, "UPDATE vendors SET data = x'a161' WHERE id = 'sony'");
  testing::execute_sql(path_, "UPDATE profiles SET data = x'81a87265766973696f6ecb3ff8000000000000' "
                           "WHERE id = 'number'");
  auto store = open(false);
  const auto vendors = store->get_vendors();
  ASSERT_EQ(vendors.size(), 1u);
  EXPECT_EQ(vendors[0].id, "arri");
  // These bytes decode but don't form a record, so just that row is left out, unlike an
  // undecodable one, which empties the whole list. The read by id tells the two apart as well: 604
  // here, 400 there.
  EXPECT_THAT(ids(store->get_model_profiles("arri", "alexa", -1)), ::testing::ElementsAre("good"));
  const auto bad = store->get_profile("number", -1);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().value(), 604);
  EXPECT_THAT(bad.error().message(), ::testing::HasSubstr("revision"));
}

TEST_F(CameraStoreTest, DamagedStoreRefusesWritesAndFailsReads) {
  {
    auto store = open(false);
    References refs;
    refs.vendors = {vendor("arri", "Arri")};
    ASSERT_FALSE(store->update_references(refs));
    ASSERT_FALSE(store->update_profile(make_profile("p1", "LogC")));
  }
  // Damage to the vendors table alone is enough: the profile write is refused and the profile
  // reads fail too.
  testing::damage_table_page(path_, "vendors");
  auto store = open(false);
  References refs;
  refs.vendors = {vendor("sony", "Sony")};
  for (const Error& write : {store->update_references(refs), store->update_profile(make_profile("p2", "x"))}) {
    EXPECT_EQ(write.value(), 604);
    EXPECT_THAT(write.message(), ::testing::StartsWith("Profile db is damaged: "));
  }
  EXPECT_EQ(store->get_profile("p1", -1).error().value(), 400);
  EXPECT_THAT(store->get_vendors(), ::testing::IsEmpty());
  EXPECT_THAT(store->get_profiles(), ::testing::IsEmpty());
}

TEST_F(CameraStoreTest, ReadOnlyStoreRefusesEveryWriteAndStillReads) {
  // The temporary storage creates the database and is closed at the end of this statement, before
  // the read-only open.
  ASSERT_FALSE(open(false)->update_profile(make_profile("p1", "LogC")));
  auto store = open(false, /*read_only=*/true);
  EXPECT_TRUE(store->is_read_only());
  const Error read_only(604, "Profile db is read only");
  EXPECT_EQ(store->update_profile(make_profile("p2", "x")), read_only);
  EXPECT_EQ(store->update_references(References{}), read_only);
  EXPECT_TRUE(store->get_profile("p1", -1));
  EXPECT_THAT(store->get_profiles(), ::testing::ElementsAre("p1"));
}

TEST_F(CameraStoreTest, MissingDatabaseReadOnlyGivesErrorsNotCrashes) {
  // No writable storage was opened first, so there is no file to read. A read by id therefore
  // gives 400, not the 602 of a profile that isn't stored.
  auto store = open(false, /*read_only=*/true);
  EXPECT_EQ(store->get_profile("p1", -1).error().value(), 400);
  EXPECT_THAT(store->get_vendors(), ::testing::IsEmpty());
  EXPECT_THAT(store->get_profiles(), ::testing::IsEmpty());
  EXPECT_EQ(store->update_profile(make_profile("p1", "x")).value(), 604);
}

TEST_F(CameraStoreTest, TestModeDefaultsToTheEnvironment) {
  ::setenv("VANTRELL_TEST_MODE_PROFILES", "", 1);
  // The variable is looked up for each construction: the next storage, built after unsetenv, is no
  // longer in test mode. Explicit options turn test mode on without the variable.
  EXPECT_TRUE(ProfileStorage(path_).test_mode());
  ::unsetenv("VANTRELL_TEST_MODE_PROFILES");
  EXPECT_FALSE(ProfileStorage(path_).test_mode());
  EXPECT_TRUE(ProfileStorage(path_, store::StoreOptions{false, true}).test_mode());
}

}  // namespace
}  // namespace vantrell::platform::camera
