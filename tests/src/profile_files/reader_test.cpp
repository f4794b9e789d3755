/*
 * Checks the public camera and film readers against files made on the spot, both good and damaged.
 * Good files come from the profile writer; damaged ones are put together by file_with_payloads,
 * which seals payloads itself and then lets a case alter the sealed texts. read_kind hides the
 * difference between the two readers, so a single table can cover the errors of both. Further
 * tests check payload order with a cache folder in use, the precision of stored LUT values, and
 * reads from several threads that share one cache folder.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "src/profile_files/clut_reader.h"
#include "src/profile_files/mlut_reader.h"
#include "src/profile_files/profile_file.h"
#include "tests/src/profile_files/profile_fixture.h"

namespace vantrell {
namespace {

using profile_files::FileKind;
using profile_files::kClutKind;
using profile_files::kMlutKind;
using testing::lut_image;
using testing::lut_images;
using testing::test_key;

const Bytes kKey = test_key(1);

// A profile file whose sealed payloads went through `change` before they were written.
Bytes file_with_payloads(FileKind kind, const std::vector<Bytes>& plain, const Bytes& key,
                         const std::function<void(std::vector<std::string>&)>& change) {
  // Starts with one property and no payloads; an empty `plain` therefore gives a file that has XMP
  // but no LUT.
  profile_files::XmpFields fields{{{"nsid", "x"}}, {}};
  const auto count = static_cast<std::uint32_t>(plain.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    // The kind's tag, the position and the total count go into the sealing along with the key.
    // That is why a payload that is intact in itself must still fail once it is moved, left
    // without its neighbours, or read as the other kind.
    fields.payloads.push_back(profile_files::seal_payload(key, {kind.tag, i, count}, plain[i]));
  }
  // Runs after sealing, so a change here is not covered by the seal.
  change(fields.payloads);
  std::vector<std::uint8_t> carrier;
  // A single black pixel is enough, since the image serves here just to carry the XMP fields.
  cv::imencode(".png", cv::Mat(1, 1, CV_8UC3, cv::Scalar(0, 0, 0)), carrier);
  return profile_files::write_xmp_fields(carrier, fields);
}

// Reads with the kind's public reader; the document's payloads as a list.
nonstd::expected<std::vector<Bytes>, Error> read_kind(FileKind kind, const std::string& path,
                                                      const Bytes& key, const std::string& cache) {
  // The camera document has one payload instead of a list, so it is wrapped in a one-element
  // vector to give both kinds the same result type.
  if (kind.single_payload) {
    auto document = camera::read_clut_file(path, key, cache, false);
    if (!document) return nonstd::make_unexpected(document.error());
    return std::vector<Bytes>{xmp_document_field(*document)};
  }
  auto document = film::read_mlut_file(path, key, cache, false);
  if (!document) return nonstd::make_unexpected(document.error());
  return xmp_document_field(*document);
}

TEST(ProfileFileReader, ErrorTable) {
  testing::TempFolder folder;
  std::vector<std::uint8_t> plain_png;
  cv::imencode(".png", cv::Mat(4, 4, CV_8UC3, cv::Scalar(1, 2, 3)), plain_png);
  const auto keep = [](std::vector<std::string>&) {};
  // Picks between two letters so that the character is sure to change: 'A' becomes 'B', and
  // anything else becomes 'A'.
  const auto flip = [](std::vector<std::string>& sealed) { sealed.back()[40] = sealed.back()[40] == 'A' ? 'B' : 'A'; };
  const auto swap = [](std::vector<std::string>& sealed) { std::swap(sealed.front(), sealed.back()); };
  // Leaves the first payload, sealed as 0 of 2, in a file that now holds one.
  const auto drop = [](std::vector<std::string>& sealed) { sealed.pop_back(); };
  // A plain file where the cache folder should be: no folder can be made at that path or below it,
  // whatever the user's rights.
  const std::string cache_blocker = folder / "not-a-folder";
  testing::write_bytes(cache_blocker, {'x'});

  const struct {
    const char* name;
    FileKind kind;
    // Evaluated in the loop, where an empty function leaves the path without a file.
    std::function<Bytes()> content;  // nothing: no file at all
    Bytes key;
    std::string cache;
    int code;
    std::string text;  // after "<kind> xmp file <path> "
  } cases[] = {
      {"missing clut", kClutKind, nullptr, kKey, "", 602, "could not be opened or found"},
      {"missing mlut", kMlutKind, nullptr, kKey, "", 602, "could not be opened or found"},
      {"not a PNG", kMlutKind, [] { return Bytes{'n', 'o', 't', ' ', 'p', 'n', 'g'}; }, kKey, "", 604, "could not be parsed"},
      {"PNG without XMP", kClutKind, [&] { return plain_png; }, kKey, "", 604, "could not be parsed"},
      {"wrong key", kMlutKind, [] { return profile_writer::make_mlut_bytes({}, lut_images(2), kKey); }, test_key(2), "", 604, "could not be parsed"},
      {"no key", kClutKind, [] { return profile_writer::make_clut_bytes({}, lut_image(0), kKey); }, Bytes{}, "", 604, "could not be parsed"},
      {"tampered payload", kMlutKind, [&] { return file_with_payloads(kMlutKind, lut_images(2), kKey, flip); }, kKey, "", 604, "could not be parsed"},
      {"payloads swapped", kMlutKind, [&] { return file_with_payloads(kMlutKind, lut_images(2), kKey, swap); }, kKey, "", 604, "could not be parsed"},
      {"payload dropped", kMlutKind, [&] { return file_with_payloads(kMlutKind, lut_images(2), kKey, drop); }, kKey, "", 604, "could not be parsed"},
      {"camera payload in a film file", kMlutKind, [&] { return file_with_payloads(kClutKind, lut_images(1), kKey, keep); }, kKey, "", 604, "could not be parsed"},
      {"film file without LUTs", kMlutKind, [] { return profile_writer::make_mlut_bytes({{"nsid", "film"}}, {}, kKey); }, kKey, "", 604, "could not be parsed"},
      {"camera file without LUTs", kClutKind, [&] { return file_with_payloads(kClutKind, {}, kKey, keep); }, kKey, "", 604, "could not be parsed"},
      {"two payloads in a camera file", kClutKind, [&] { return file_with_payloads(kClutKind, lut_images(2), kKey, keep); }, kKey, "", 604, "could not be parsed"},
      {"unwritable clut cache", kClutKind, [] { return profile_writer::make_clut_bytes({}, lut_image(0), kKey); }, kKey, cache_blocker, 604, "could not be writen to cache: "},
      {"unwritable mlut cache", kMlutKind, [] { return profile_writer::make_mlut_bytes({}, lut_images(1), kKey); }, kKey, cache_blocker + "/sub", 604, "could not be writen to cache: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Named after the case, so the cases do not reuse one another's files and a missing file is
    // truly missing.
    const std::string path = folder / (std::string(c.name) + "." + std::string(c.kind.tag));
    if (c.content) testing::write_bytes(path, c.content());
    const auto read = read_kind(c.kind, path, c.key, c.cache);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().value(), c.code);
    const std::string prefix = std::string(c.kind.tag) + " xmp file " + path + " " + c.text;
    EXPECT_EQ(read.error().message().substr(0, prefix.size()), prefix) << read.error().message();
    // An expected text that ends in a space marks a message that goes on with a variable reason.
    // The reason itself is not compared, but it must not be empty.
    if (c.text.back() == ' ') {
      EXPECT_GT(read.error().message().size(), prefix.size());  // the reason
    }
  }
  // A folder in place of the file.
  const auto read = film::read_mlut_file(folder.path(), kKey, "", false);
  ASSERT_FALSE(read.has_value());
  // A folder is reported with the same code as a file that is not there.
  EXPECT_EQ(read.error().value(), 602);
}

TEST(ProfileFileReader, MlutPayloadsReadBackInOrder) {
  testing::TempFolder folder;
  for (int count : {1, 3, 5}) {
    SCOPED_TRACE(count);
    const std::string path = folder / ("film" + std::to_string(count) + ".mlut");
    // The tags start at 10, 30 and 50 for the three files, so no image occurs in two of them. A
    // cache mix-up between files would therefore show as a wrong payload, not just as a wrong
    // order.
    const auto images = lut_images(count, 10 * count);
    profile_writer::write_profile_file(
        path, profile_writer::make_mlut_bytes({{"nsid", "film"}, {"nsrevision", "7"}}, images, kKey));
    const std::string cache = folder / "cache";
    // The same read runs twice on one cache folder, so what comes back with the cache filled must
    // equal what came from the file, properties and name included.
    for (const char* pass : {"from the file", "from the cache"}) {
      SCOPED_TRACE(pass);
      const auto document = film::read_mlut_file(path, kKey, cache, false);
      ASSERT_TRUE(document.has_value()) << document.error().message();
      EXPECT_EQ(xmp_document_field(*document), images);
      EXPECT_EQ(document->properties.at("nsid"), "film");
      EXPECT_EQ(document->properties.at("nsrevision"), "7");
      // The name is the file name without folder and extension.
      EXPECT_EQ(document->name, "film" + std::to_string(count));
    }
  }
}

TEST(ProfileFileReader, ClutRoundTripIsExactTo16Bits) {
  testing::TempFolder folder;
  auto cube = profile_writer::identity_cube(3);
  // Three awkward values: 0.3 lies between two 16-bit steps, 1/65536 is exactly one step, and
  // 0.999999 rounds up to 65536, which does not fit and must be held at 65535.
  cube.entries[5] = {0.3f, 1.0f / 65536.0f, 0.999999f};
  const std::string path = folder / "cam.clut";
  profile_writer::write_profile_file(
      path, profile_writer::make_clut_bytes({{"nsvendor", "v"}}, profile_writer::encode_lut_image(cube), kKey));
  const auto document = camera::read_clut_file(path, kKey, "", false);
  ASSERT_TRUE(document.has_value()) << document.error().message();
  const auto back = profile_writer::decode_lut_image(xmp_document_field(*document));
  ASSERT_EQ(back.entries.size(), cube.entries.size());
  for (std::size_t i = 0; i < cube.entries.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      // Repeats the storage rule in double precision: 0.3 times 65536 is 19660.8, stored as 19661,
      // and the value read back is 19661/65536. The final comparison is exact, with no tolerance.
      const double stored = std::min(std::round(cube.entries[i][c] * 65536.0), 65535.0) / 65536.0;
      ASSERT_EQ(back.entries[i][c], static_cast<float>(stored)) << i << " " << c;
    }
  }
}

// Thread t reads its own file ten times while the cache folder is shared. Neighbouring files have
// one image in common, t + 1, but their lists differ, so a mixed-up result is still noticed.
TEST(ProfileFileReaderConcurrencyTest, ReadsOnManyThreads) {
  testing::TempFolder folder;
  constexpr int kThreads = 8;
  for (int t = 0; t < kThreads; ++t) {
    profile_writer::write_profile_file(folder / (std::to_string(t) + ".mlut"),
                                       profile_writer::make_mlut_bytes({{"nsid", std::to_string(t)}}, lut_images(2, t), kKey));
  }
  // Sized before the threads start and not resized later. A thread writes to its own element, so
  // no lock is needed, and the totals are read after the joins.
  std::vector<int> good(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop goes on changing it while the threads run; the
    // rest outlives them and can be shared by reference.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 10; ++round) {
        // The last argument alternates between rounds, so both settings run against the shared
        // cache.
        const auto document = film::read_mlut_file(folder / (std::to_string(t) + ".mlut"), kKey,
                                                   folder / "cache", round % 2 == 0);
        // Adds 1 for a fully correct read and 0 otherwise. The test on `document` comes first, so
        // a failed read is not dereferenced and simply leaves the total below 10.
        good[t] += document && document->properties.at("nsid") == std::to_string(t) &&
                   xmp_document_field(*document) == lut_images(2, t);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(good, std::vector<int>(kThreads, 10));
}

}  // namespace
}  // namespace vantrell
