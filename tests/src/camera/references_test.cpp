/*
 * Checks how the camera records convert from and to JSON. Reading leaves a member at its default
 * when its key is absent, ignores unlisted keys and throws when a value has the wrong type, while
 * writing emits every member, so a written record reads back equal. References::from_json builds
 * on the record constructors to fill its three lists, and is more lenient than they are about the
 * shape of its input.
 */
#include "src/camera/references.h"

#include <gtest/gtest.h>

#include "src/camera/profile_info.h"

namespace vantrell::camera {
namespace {

using nlohmann::json;

Vendor make_vendor(const std::string& id, const std::string& name, const std::string& caption,
                   const std::string& description) {
  Vendor vendor;
  vendor.id = id;
  vendor.name = name;
  vendor.caption = caption;
  vendor.description = description;
  return vendor;
}

// The defaults differ by type: an absent revision reads as 0 in a profile but as 1 in a format.
TEST(CameraRecords, EmptyEntryHasDefaults) {
  const ProfileInfo profile(json::object());
  EXPECT_EQ(profile.revision, 0);
  EXPECT_FALSE(profile.is_published);
  EXPECT_TRUE(profile.is_photo_enabled);
  EXPECT_TRUE(profile.is_video_enabled);
  EXPECT_EQ(Format(json::object()).revision, 1);
}

TEST(CameraRecords, OnlyObjectsWithIntegersThatFitAreRecords) {
  // 3000000000 is an integer but exceeds the 32-bit maximum of 2147483647, so it must throw
  // instead of wrapping to a negative revision.
  const json bad[] = {json("not an object"), json::array(), json(5), json(nullptr),
                      json{{"revision", 1.5}}, json{{"revision", true}},
                      json{{"revision", 3000000000}}};
  for (const json& entry : bad) {
    SCOPED_TRACE(entry.dump());
    // Expects the common base class, since the bad entries needn't all raise the same kind of json
    // exception.
    EXPECT_THROW(Format{entry}, json::exception);
    // The entries that are objects go to Format alone, because Vendor and Model have no revision
    // that could be wrong.
    if (!entry.is_object()) {
      EXPECT_THROW(Vendor{entry}, json::type_error);
      EXPECT_THROW(Model{entry}, json::type_error);
      EXPECT_THROW(ProfileInfo{entry}, json::type_error);
    }
  }
  EXPECT_THROW(ProfileInfo(json{{"revision", 1.9}}), json::type_error);
  // The first vendor is valid, but the 7 after it makes the whole read throw; no partial list is
  // returned.
  EXPECT_THROW(References::from_json(json{{"camera_vendors", {{{"id", "a"}}, 7}}}), json::type_error);
}

TEST(CameraRecords, WriteThenReadGivesEqualRecords) {
  ProfileInfo profile;
  profile.id = "arri-alexa-logc";
  profile.caption = "LogC";
  profile.revision = 7;
  // 2^40 doesn't fit in 32 bits and the time below is negative, so a narrower or unsigned member
  // would break the round trip.
  profile.file_size = 1ull << 40;
  profile.updated_at = -5;
  profile.local_path = "/LUTs/camera/arri-alexa-logc.clut";
  profile.is_published = true;
  // Set against its default of true; a flag lost in writing or reading would otherwise go
  // unnoticed.
  profile.is_video_enabled = false;
  profile.vendor_id = "arri";
  profile.model_id = "alexa";
  profile.format_id = "logc";
  EXPECT_EQ(ProfileInfo(json(profile)), profile);

  const Vendor vendor = make_vendor("arri", "Arri", "ARRI", "d");
  EXPECT_EQ(Vendor(json(vendor)), vendor);
  Model model;
  model.id = "alexa";
  model.formats = {"logc", "raw"};
  model.vendor_id = "arri";
  EXPECT_EQ(Model(json(model)), model);
  Format format;
  format.id = "logc";
  format.revision = 3;
  format.types = {"video"};
  EXPECT_EQ(Format(json(format)), format);
}

// The texts the store keeps: every member under its key, in key order.
TEST(CameraRecords, WrittenTextIsFixed) {
  ProfileInfo profile;
  profile.id = "cam-1";
  profile.vendor_id = "v";
  profile.model_id = "m";
  profile.format_id = "f";
  EXPECT_EQ(json(profile).dump(),
            R"({"author":"","caption":"","description":"","file_size":0,"format_id":"f","id":"cam-1",)"
            R"("is_photo_enabled":true,"is_published":false,"is_video_enabled":true,"local_path":"",)"
            R"("maintainer":"","model_id":"m","revision":0,"tags":"","updated_at":0,"url":"","vendor_id":"v"})");
  Model model;
  model.id = "m";
  model.name = "n";
  model.formats = {"f1", "f2"};
  model.vendor_id = "v";
  Format format;
  format.id = "f";
  format.revision = 2;
  format.vendor_id = "v";
  format.types = {"a"};
  format.name = "n";
  // A braced list becomes a JSON object only if each element is a pair starting with a string;
  // three records therefore make an array.
  const json records{make_vendor("v", "n", "c", "d"), model, format};
  EXPECT_EQ(records.dump(),
            R"([{"caption":"c","description":"d","id":"v","name":"n"},)"
            R"({"caption":"","description":"","formats":["f1","f2"],"id":"m","name":"n","vendor_id":"v"},)"
            R"({"description":"","id":"f","name":"n","revision":2,"types":["a"],"vendor_id":"v"}])");
}

TEST(CameraRecords, UnlistedKeysAreIgnoredAndTypesChecked) {
  const Vendor vendor(json{{"id", "v"}, {"cuid", "x"}, {"is_published", true}});
  EXPECT_EQ(vendor, make_vendor("v", "", "", ""));
  // A lone string isn't taken as a list of one, and the elements of a list must be strings too.
  EXPECT_THROW(Model(json{{"formats", "logc"}}), json::type_error);
  EXPECT_THROW(Model(json{{"formats", {1, 2}}}), json::type_error);
}

TEST(CameraReferences, ListsAndSingleValues) {
  const References vendors_only =
      References::from_json(json{{"camera_vendors", {{{"id", "a"}}, {{"id", "b"}}}}});
  ASSERT_EQ(vendors_only.vendors.size(), 2u);
  EXPECT_EQ(vendors_only.vendors[1].id, "b");
  EXPECT_TRUE(vendors_only.models.empty());
  EXPECT_TRUE(vendors_only.formats.empty());

  // A single object counts as a list of one, and null as an empty list. Another value, such as the
  // 5 below, throws.
  const References single = References::from_json(json{
      {"camera_models", {{"id", "m"}}}, {"camera_formats", {{"id", "f"}}}, {"camera_vendors", nullptr}});
  ASSERT_EQ(single.models.size(), 1u);
  EXPECT_EQ(single.models[0].id, "m");
  ASSERT_EQ(single.formats.size(), 1u);
  EXPECT_EQ(single.formats[0].id, "f");
  EXPECT_TRUE(single.vendors.empty());
  EXPECT_THROW(References::from_json(json{{"camera_formats", 5}}), json::type_error);

  // Unlike the records, a non-object at the top level gives empty References and doesn't throw.
  EXPECT_EQ(References::from_json(json::array()), References{});
}

}  // namespace
}  // namespace vantrell::camera
