/*
 * Checks that film profile records are read strictly from JSON and survive being written as JSON
 * or MessagePack. Most record tests start from list_element, a minimal valid entry, and erase,
 * overwrite or add keys, so that a failure points at the key that was changed. A missing required
 * key throws, a missing optional one keeps its default, and integers are never rounded or wrapped
 * to fit. The last tests cover the pack and unpack helpers on bad bytes and the conversion rules
 * of the members held by network::ProfileInfoProtocol.
 */
#include "src/common/profile/profile_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "src/common/profile/msgpack.h"

namespace vantrell::common::profile {
namespace {

using nlohmann::json;

// Holds exactly the eight required keys. If one becomes required or optional, the loop in the next
// test has to change with it.
json list_element() {
  return json{{"id", "kodak-vision3-250d"}, {"author", "A"},   {"caption", "Vision3 250D"},
              {"maintainer", "M"},          {"revision", 4},   {"url", "https://x/y"},
              {"file_size", 123456},        {"datetime", 1700000000}};
}

TEST(FilmProfileInfo, EachRequiredKeyMissingThrowsOutOfRange) {
  for (const char* key : {"id", "author", "caption", "maintainer", "revision", "url",
                          "file_size", "datetime"}) {
    json element = list_element();
    element.erase(key);
    // A try block is used because the message is checked too: it must name the erased key. An
    // exception of another type isn't caught here and fails the test.
    try {
      ProfileInfo info(element);
      ADD_FAILURE() << key << " accepted";
    } catch (const json::out_of_range& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(std::string("key '") + key + "' not found"));
    }
  }
}

TEST(FilmProfileInfo, IntegersOutsideTheirTypeAreErrors) {
  // Each value is wrong for its key in one way: out of range, as -2147483649 is one below the
  // 32-bit minimum; a fraction; or another JSON type. 2.0 is refused although it is whole, because
  // JSON stores it as a floating-point number.
  const struct {
    const char* key;
    json value;
  } cases[] = {
      {"revision", 3000000000},      {"revision", 1.9},       {"revision", true},
      {"file_size", -1},             {"datetime", 1.8e24},    {"datetime", 1.5},
      {"download_count", -2147483649LL}, {"ISO_index", false}, {"expand_mode", 2.0},
      {"exports", {{"count", 4294967296}}}, {"exports", 3},    {"color_type", "1"},
  };
  for (const auto& c : cases) {
    // A fresh valid entry for each case, so only the replaced key can cause the exception.
    json element = list_element();
    element[c.key] = c.value;
    SCOPED_TRACE(element.dump());
    EXPECT_THROW(ProfileInfo{element}, json::exception);
  }
  json element = list_element();
  // The largest unsigned 64-bit value, 2^64 - 1, and below it the smallest signed one, -2^63. The
  // latter is written as a subtraction because 9223372036854775808 doesn't fit a signed 64-bit
  // literal before the minus sign is applied.
  element["file_size"] = 18446744073709551615ull;
  element["datetime"] = -9223372036854775807LL - 1;
  const ProfileInfo info(element);
  EXPECT_EQ(info.file_size, 18446744073709551615ull);
  EXPECT_EQ(info.datetime, std::numeric_limits<std::int64_t>::min());
}

TEST(FilmProfileInfo, RequiredKeysOnlyKeepDefaults) {
  const ProfileInfo info(list_element());
  EXPECT_EQ(info.id, "kodak-vision3-250d");
  EXPECT_EQ(info.revision, 4);
  EXPECT_EQ(info.file_size, 123456u);
  EXPECT_EQ(info.datetime, 1700000000);
  EXPECT_EQ(info.local_path, "");
  EXPECT_FALSE(info.is_published);
  EXPECT_TRUE(info.is_photo_enabled);
  EXPECT_TRUE(info.is_video_enabled);
  // The default is -1 and not 0, so an absent key can be told from an explicit 0.
  EXPECT_EQ(info.expand_mode, -1);
  EXPECT_EQ(info.ISO_index, 0);
  EXPECT_EQ(info.exports, Exports{});
}

TEST(FilmProfileInfo, OptionalKeysAreRead) {
  json element = list_element();
  // update adds these keys to the required ones. The flags that default to true are given as
  // false, so a key that was not read would show.
  element.update(json{{"download_count", 9},
                      {"exports", {{"count", 2}, {"files", 3}}},
                      {"updated_at", 55},
                      {"description", "d"},
                      {"tags", "t"},
                      {"local_path", "/LUTs/film/kodak-vision3-250d.mlut"},
                      {"is_published", true},
                      {"is_photo_enabled", false},
                      {"is_video_enabled", false},
                      {"ISO_index", 250},
                      {"expand_mode", 2},
                      {"expand_impact", 0.5},
                      {"color_type", 1},
                      {"film_type", 3},
                      {"cuid", "ignored"}});
  const ProfileInfo info(element);
  EXPECT_EQ(info.download_count, 9);
  EXPECT_EQ(info.exports, (Exports{2, 3}));
  EXPECT_EQ(info.updated_at, 55);
  EXPECT_EQ(info.local_path, "/LUTs/film/kodak-vision3-250d.mlut");
  EXPECT_TRUE(info.is_published);
  EXPECT_FALSE(info.is_photo_enabled);
  EXPECT_FALSE(info.is_video_enabled);
  EXPECT_EQ(info.ISO_index, 250);
  EXPECT_EQ(info.expand_mode, 2);
  EXPECT_FLOAT_EQ(info.expand_impact, 0.5f);
  EXPECT_EQ(info.color_type, 1);
  EXPECT_EQ(info.film_type, 3);
}

TEST(FilmProfileInfo, JsonAndMessagePackRoundTrip) {
  json element = list_element();
  // "exports" has a count but no files, so the round trip also covers a nested object with a key
  // left out.
  element.update(json{{"local_path", "/LUTs/print/p.mlut"}, {"is_published", true},
                      {"expand_impact", 0.25}, {"exports", {{"count", 1}}}});
  const ProfileInfo info(element);
  const json document = info;
  EXPECT_EQ(ProfileInfo(document), info);
  const auto bytes = pack(document);
  EXPECT_EQ(ProfileInfo(unpack(bytes.data(), bytes.size())), info);
}

// The text the stores and the service exchange: every member under its key, in key order.
TEST(FilmProfileInfo, WrittenTextIsFixed) {
  ProfileInfo info;
  info.id = "film-1";
  info.url = "https://x/y";
  info.file_size = 12;
  info.revision = 3;
  info.updated_at = 4;
  info.local_path = "/LUTs/film/film-1.mlut";
  info.caption = "C";
  info.description = "D";
  info.author = "A";
  info.maintainer = "M";
  info.tags = "t";
  info.is_published = true;
  info.download_count = 5;
  info.datetime = 6;
  info.ISO_index = 7;
  info.expand_mode = 1;
  // 0.5 is exact in binary, which keeps the expected text short. 0.1f would be widened to a double
  // and written as 0.10000000149011612.
  info.expand_impact = 0.5f;
  info.color_type = 2;
  info.film_type = 1;
  info.exports = {8, 9};
  const json document = info;
  // "ISO_index" comes first because keys are sorted by byte value, which puts capitals before
  // lower case. The photo and video flags weren't set above and appear with their default of true.
  EXPECT_EQ(document.dump(),
            R"({"ISO_index":7,"author":"A","caption":"C","color_type":2,"datetime":6,"description":"D",)"
            R"("download_count":5,"expand_impact":0.5,"expand_mode":1,"exports":{"count":8,"files":9},)"
            R"("file_size":12,"film_type":1,"id":"film-1","is_photo_enabled":true,"is_published":true,)"
            R"("is_video_enabled":true,"local_path":"/LUTs/film/film-1.mlut","maintainer":"M",)"
            R"("revision":3,"tags":"t","updated_at":4,"url":"https://x/y"})");
  EXPECT_EQ(ProfileInfo(document), info);
}

TEST(MessagePack, MalformedOrTrailingBytesThrow) {
  auto bytes = pack(json{{"id", "x"}});
  // A zero byte is a valid MessagePack integer by itself, so the error comes from data being left
  // over after the first document.
  bytes.push_back(0x00);
  EXPECT_THROW(unpack(bytes.data(), bytes.size()), json::parse_error);
  const std::uint8_t reserved[] = {0xc1};
  EXPECT_THROW(unpack(reserved, sizeof reserved), json::parse_error);
  // Empty input is an error too; it doesn't decode to a JSON null.
  EXPECT_THROW(unpack(nullptr, 0), json::parse_error);
}

// Conversions of the common members: integers take only JSON integers that fit their type,
// texts and flags their own JSON type only, and a record only an object.
TEST(ProfileInfoProtocol, Conversions) {
  struct Case {
    json entry;
    bool throws;
    // Compared only when the entry is accepted; the rows that throw carry a 0 as filler.
    std::int32_t revision;
  };
  // The accepted rows include 2147483647, the largest 32-bit integer; 3000000000 and -2147483649
  // lie outside the range on either side. A flag given as 1 and a number given as "3" are refused,
  // so no conversion between JSON types takes place.
  const Case cases[] = {
      {{{"revision", -2}}, false, -2},
      {{{"revision", 2147483647}}, false, 2147483647},
      {{{"revision", 3.7}}, true, 0},
      {{{"revision", 1.9}}, true, 0},
      {{{"revision", true}}, true, 0},
      {{{"revision", 3000000000}}, true, 0},
      {{{"revision", -2147483649LL}}, true, 0},
      {{{"revision", "3"}}, true, 0},
      {{{"updated_at", true}}, true, 0},
      {{{"updated_at", 1.8e24}}, true, 0},
      {{{"file_size", "big"}}, true, 0},
      {{{"file_size", -1}}, true, 0},
      {{{"caption", 5}}, true, 0},
      {{{"is_published", 1}}, true, 0},
      {json::array({1, 2}), true, 0},
      {json("text"), true, 0},
      {json(nullptr), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.dump());
    if (c.throws) {
      EXPECT_THROW(network::ProfileInfoProtocol{c.entry}, json::exception);
    } else {
      EXPECT_EQ(network::ProfileInfoProtocol{c.entry}.revision, c.revision);
    }
  }
  try {
    network::ProfileInfoProtocol info(json{{"id", 7}});
    ADD_FAILURE();
  } catch (const json::type_error& e) {
    // The expected text stops before the name of the type that was found, so the check covers the
    // required type alone.
    EXPECT_THAT(e.what(), ::testing::HasSubstr("type must be string, but is "));
  }
}

}  // namespace
}  // namespace vantrell::common::profile
