// common::profile::unpack_bundle over the input as a ZIP archive. It gives 0, 400 "Error
// opening archive: <path>" or 400 "Error reading archive entry: <name>" for a placed name;
// every folder and file it leaves below the destination is at a bundle_place of an entry of
// that kind, no link among them, each file holding the data of an entry placed there (at
// most the size limit); nothing else appears beside the destination.

#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "fuzz/fuzz_target.h"
#include "network/bundle_unpack.h"
#include "tests/network/fake_service/zip_writer.h"

namespace vantrell::fuzz {
namespace {

// Each run writes the input to a scratch archive, unpacks it, then reads the same archive again
// through libzip to work out what may be on disk, and compares the two. The second reading shares
// bundle_place with the checks, so the target tests that the unpacked tree agrees with that
// mapping, not the mapping itself. The error is checked first, then the scratch folder, and the
// tree last, only when the archive opened.
VANTRELL_FUZZ_TARGET(bundle_archive);

namespace fs = std::filesystem;
using common::profile::bundle_place;

// 1,048,576 bytes, given to unpack_bundle and used again by the checks, so both sides must keep
// the same value.
constexpr std::uint64_t kLimit = 1 << 20;
constexpr const char* kOpenText = "Error opening archive: ";
constexpr const char* kReadText = "Error reading archive entry: ";

// What the archive places where: a folder, or the data of each entry placed at that path.
struct Placed {
  std::set<std::string> folders;
  // A set for each path, because several entries may map to one place; the file on disk may hold
  // the data of any of them.
  std::map<std::string, std::set<std::string>> files;
};

std::string entry_data(zip_t* archive, zip_uint64_t index) {
  std::string data;
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  if (!entry) return data;
  char buffer[4096];
  // The size is tested after the read, so collection stops only once the data is past kLimit. With
  // full reads, an entry of 1,048,577 bytes gives 256 chunks of 4096, which is still within the
  // limit, then one more byte. An oversized entry therefore stays longer than any permitted file
  // and cannot match one. A read error ends the loop too and keeps what was read so far.
  for (zip_int64_t n; (n = zip_fread(entry, buffer, sizeof buffer)) > 0 && data.size() <= kLimit;) {
    data.append(buffer, static_cast<std::size_t>(n));
  }
  zip_fclose(entry);
  return data;
}

Placed placed_entries(const std::string& path) {
  Placed placed;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
  if (!archive) return placed;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    const auto place = name ? bundle_place(name) : std::nullopt;
    if (!place) continue;
    if (place->folder) {
      placed.folders.insert(place->path);
    } else {
      placed.files[place->path].insert(entry_data(archive, static_cast<zip_uint64_t>(i)));
    }
  }
  // Closes the archive without writing anything back.
  zip_discard(archive);
  return placed;
}

std::string file_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void check_result(const Error& error, const std::string& archive) {
  if (!error) return;
  FUZZ_CHECK(error.value() == 400, error.message());
  const std::string text = error.message();
  if (text == kOpenText + archive) return;
  FUZZ_CHECK(text.starts_with(kReadText), text);
  // The text after the prefix must itself be a name that bundle_place accepts, so a read error
  // about an entry with no place fails here.
  FUZZ_CHECK(bundle_place(text.substr(std::string_view(kReadText).size())).has_value(), text);
}

// Checks one direction only: what is on disk must have been placed, but a placed entry may be
// absent, as after an unpack that stopped at a read error.
void check_tree(const std::string& destination, const Placed& placed) {
  for (const auto& entry : fs::recursive_directory_iterator(destination)) {
    const std::string path = entry.path().lexically_relative(destination).string();
    // symlink_status does not follow links, so a link is seen as a link and fails the regular file
    // check below, even when it points to a folder.
    const auto type = entry.symlink_status().type();
    if (type == fs::file_type::directory) {
      // LUTs may exist without its own entry, as the parent of a placed folder.
      const bool parent = path == "LUTs" && !placed.folders.empty();
      FUZZ_CHECK(placed.folders.count(path) == 1 || parent, "a folder not placed: " + path);
      continue;
    }
    FUZZ_CHECK(type == fs::file_type::regular, "not a regular file: " + path);
    const auto data = placed.files.find(path);
    FUZZ_CHECK(data != placed.files.end(), "a file not placed: " + path);
    const std::string text = file_text(entry.path());
    FUZZ_CHECK(text.size() <= kLimit, "a file past the limit: " + path);
    FUZZ_CHECK(data->second.count(text) == 1, "a file not holding an entry's data: " + path);
  }
}

void bundle_archive_one(Input input) {
  const std::string folder = scratch_folder() + "/bundle";
  // Leftovers of the previous input would otherwise be counted against this one.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string archive = folder + "/archive.zip";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before
  // unpacking starts.
  std::ofstream(archive, std::ios::binary)
      .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
  // Not created here, so its presence afterwards shows that the unpack made it.
  const std::string destination = folder + "/dest";

  const Error error = common::profile::unpack_bundle(archive, destination, {}, kLimit);
  check_result(error, archive);
  std::set<std::string> beside;
  for (const auto& entry : fs::directory_iterator(folder)) beside.insert(entry.path().filename().string());
  const bool opened = !error || error.message() != kOpenText + archive;
  FUZZ_CHECK(beside == (opened ? std::set<std::string>{"archive.zip", "dest"} : std::set<std::string>{"archive.zip"}),
             "something written beside the destination");
  // The check above has established that the destination exists, which the directory iterator
  // needs.
  if (opened) check_tree(destination, placed_entries(archive));
}

Seeds bundle_archive_seeds() {
  using fake_service::make_zip;
  using fake_service::ZipEntry;
  const auto seed = [](const std::string& bytes) { return std::vector<std::uint8_t>(bytes.begin(), bytes.end()); };
  const std::vector<ZipEntry> layout = {{"LUTs/", ""},
                                        {"LUTs/film/", ""},
                                        {"LUTs/print/", ""},
                                        {"LUTs/camera/", ""},
                                        {"LUTs/film/kodak.mlut", "film profile"},
                                        {"LUTs/print/print.mlut", "print profile"},
                                        {"LUTs/camera/arri-alexa-logc.clut", "camera profile"},
                                        {"LUTs/references.json", R"({"camera_vendors":[]})"}};
  const std::vector<ZipEntry> hostile = {{"LUTs/", ""},
                                         {"../x", "escape"},
                                         {"a/../../x", "escape"},
                                         {"/abs", "escape"},
                                         {"C:/x", "drive"},
                                         {"..\\x", "escape"},
                                         {"LUTs\\film\\", ""},
                                         {"LUTs/film/link.mlut", "/etc/passwd", S_IFLNK | 0777},
                                         {"LUTs/film/film_profiles_1_4.db", "store"},
                                         {"settings.json", "{}"}};
  // Sound entries come before the corrupt one, to exercise a failure partway through.
  const std::vector<ZipEntry> corrupt = {{"LUTs/", ""},
                                         {"LUTs/film/", ""},
                                         {"LUTs/film/a.mlut", "before the corrupt one"},
                                         {"LUTs/film/b.mlut", "corrupt entry data", 0, true}};
  return {seed(make_zip(layout)), seed(make_zip(hostile)), seed(make_zip(corrupt)), seed(make_zip({}))};
}

}  // namespace
}  // namespace vantrell::fuzz
