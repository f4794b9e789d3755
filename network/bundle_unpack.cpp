/*
 * Unpacks a profile bundle, a zip archive, into a fixed folder layout. unpack_bundle walks the
 * entries in archive order and asks bundle_place where each name belongs; names without a place
 * are passed over. A folder entry creates its folder, while a file entry is written by write_entry
 * only if its folder can already be walked to, so folders have to precede their files in the
 * archive. Output paths are built from the checked name components, never from the raw entry name,
 * which appears just in error texts.
 */
#include "network/bundle_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "common/files.h"
#include "common/folder_walk.h"
#include "src/container/safe_id.h"

namespace vantrell::common::profile {
namespace {

constexpr std::string_view kTop = "LUTs";
constexpr std::string_view kKinds[] = {"film", "print", "camera"};
constexpr std::string_view kReferences = "references.json";

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool is_kind(std::string_view name) {
  for (const auto kind : kKinds) {
    if (name == kind) return true;
  }
  return false;
}

bool is_profile_file_name(std::string_view name) {
  return platform::is_safe_id(name) && (ends_with(name, "mlut") || ends_with(name, "clut"));
}

// Cuts at each separator and keeps empty parts, because bundle_place reads meaning from them:
// "LUTs/film/" gives "LUTs", "film", "" (a folder), while "/LUTs" gives "", "LUTs" and is refused
// for its empty first part. The parts are views into name, so the caller's text must outlive them.
std::vector<std::string_view> split(std::string_view name) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = name.find_first_of("/\\");
    parts.push_back(name.substr(0, at));
    if (at == std::string_view::npos) return parts;
    name.remove_prefix(at + 1);
  }
}

// zip_discard closes the archive without writing anything back, which suits an archive opened
// read-only.
struct ZipCloser {
  void operator()(zip_t* archive) const noexcept { zip_discard(archive); }
};
struct EntryCloser {
  void operator()(zip_file_t* entry) const noexcept { zip_fclose(entry); }
};

// Link, device, pipe and socket entries carry their type in the Unix mode bits.
bool is_special(zip_t* archive, zip_uint64_t index) {
  // An entry whose attributes cannot be read counts as special and is skipped. Attributes from a
  // non-Unix system hold no mode bits, so they are not examined.
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return true;
  if (system != ZIP_OPSYS_UNIX) return false;
  // The Unix mode sits in the upper 16 bits. For 0xA1FF0000 the shift gives 0xA1FF and the mask
  // 0xA000, a symbolic link, so the entry is special; 0x81A4 gives 0x8000, a regular file. A type
  // of 0 means none was recorded and is let through.
  const mode_t type = (attributes >> 16) & S_IFMT;
  return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// write may take fewer bytes than offered, so the loop advances past what was taken and tries
// again; a call interrupted by a signal is repeated rather than treated as a failure.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the entry's data into the target; an Error after removing what was written.
Error write_entry(zip_file_t* entry, const std::string& name, const std::string& target,
                  std::uint64_t size, std::uint64_t max_bytes) {
  // O_NOFOLLOW makes open fail when the target's last component is a symbolic link. An existing
  // regular file is emptied at this point, so if the entry fails later, its old content is gone
  // too.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  // An empty Error means no failure to the caller, so an unopenable target skips this entry and
  // the unpacking goes on.
  if (fd < 0) return {};
  Error error;
  std::uint64_t written = 0;
  char buffer[4096];
  for (;;) {
    const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
    if (n == 0) break;
    // The block is counted before it is written, so data past the limit never reaches the file.
    // With size 5000 the reads give 4096 and then 904, which is accepted; one more byte makes 5001
    // and ends in an error.
    written += n > 0 ? static_cast<std::uint64_t>(n) : 0;
    if (n < 0 || written > size || written > max_bytes) {
      error = Error(400, "Error reading archive entry: " + name);
      break;
    }
    if (!write_all(fd, buffer, static_cast<std::size_t>(n))) {
      error = Error(400, "Failed to write file: " + target);
      break;
    }
  }
  // close can report a write failure that write did not, so its result counts, but an earlier
  // error is kept. The file is removed after the descriptor is closed.
  if (::close(fd) != 0 && !error) error = Error(400, "Failed to write file: " + target);
  if (error) ::unlink(target.c_str());
  return error;
}

}  // namespace

std::optional<BundlePlace> bundle_place(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  auto parts = split(name);
  const bool folder = parts.back().empty();
  // Dropping the empty last part leaves just real components, so any empty part the loop below
  // still meets comes from a leading or doubled separator.
  if (folder) parts.pop_back();
  for (const auto part : parts) {
    if (part.empty() || part == "." || part == ".." || part.find(':') != std::string_view::npos) {
      return std::nullopt;
    }
  }
  const auto joined = [&] {
    std::string path;
    for (const auto part : parts) path += (path.empty() ? "" : "/") + std::string(part);
    return path;
  };
  if (parts.empty() || parts[0] != kTop) return std::nullopt;
  if (folder) {
    if (parts.size() == 1 || (parts.size() == 2 && is_kind(parts[1]))) return BundlePlace{joined(), true};
    return std::nullopt;
  }
  if (parts.size() == 2 && parts[1] == kReferences) return BundlePlace{joined(), false};
  if (parts.size() == 3 && is_kind(parts[1]) && is_profile_file_name(parts[2])) {
    return BundlePlace{joined(), false};
  }
  return std::nullopt;
}

Error unpack_bundle(const std::string& archive_path, const std::string& destination,
                    const ProgressCallback& progress, std::uint64_t max_entry_bytes) {
  int open_error = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(archive_path.c_str(), ZIP_RDONLY, &open_error));
  if (!archive) return Error(400, "Error opening archive: " + archive_path);
  if (const Error made = create_directories(destination)) return made;

  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  // With 4 entries the step is 25 and the reports are 0, 25, 50 and 75; 100 is not reported from
  // here. Skipped entries count as well, since the report precedes the checks.
  const float step = count > 0 ? 100.0f / static_cast<float>(count) : 0.0f;
  for (zip_int64_t i = 0; i < count; ++i) {
    if (progress) progress(static_cast<float>(i) * step);
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) continue;
    const std::string name = stat.name;
    const auto place = bundle_place(name);
    if (!place || is_special(archive.get(), index)) continue;
    if (place->folder) {
      // The result is not examined: if the folder cannot be made, the files meant for it are
      // refused by the walk further down.
      walk_folders(destination, place->path, MissingFolders::kMake);
      continue;
    }
    // An entry that declares too large a size is skipped, whereas one whose data outgrows its
    // declared size makes write_entry fail and ends the unpacking.
    if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > max_entry_bytes) continue;
    // A file's place has at least two components, so a '/' is there to find: "LUTs/film/a.mlut"
    // gives "LUTs/film".
    const std::string_view folder = std::string_view(place->path).substr(0, place->path.rfind('/'));
    if (walk_folders(destination, folder, MissingFolders::kRefuse)) continue;
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive.get(), index, 0));
    if (!entry) continue;
    if (Error error = write_entry(entry.get(), name, destination + "/" + place->path, stat.size, max_entry_bytes)) {
      return error;
    }
  }
  return {};
}

}  // namespace vantrell::common::profile
