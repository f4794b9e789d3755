/*
 * Reads a profile file into a document, from its cached copy where possible and from the source
 * otherwise. The opened file's data yields a stamp that decides whether the cached copy still
 * applies. Both routes end in the same step that opens the payloads, since the cache holds them
 * sealed, so a cache hit needs the right key too. A failed cache write fails the whole read.
 */
#include "src/profile_files/profile_file.h"

#include <filesystem>

#include "common/regular_file.h"
#include "src/profile_files/meta_cache.h"
#include "src/profile_files/payload_seal.h"
#include "src/profile_files/xmp_packet.h"

namespace vantrell::profile_files {
namespace {

std::string file_text(FileKind kind, const std::string& path, std::string_view what) {
  return std::string(kind.tag) + " xmp file " + path + " " + std::string(what);
}

std::optional<PayloadList> open_all(FileKind kind, const Bytes& key, const XmpFields& fields) {
  if (fields.payloads.empty() || (kind.single_payload && fields.payloads.size() != 1)) {
    return std::nullopt;
  }
  PayloadList payloads;
  // The count comes from the list itself and is part of what each payload was sealed with. If one
  // of three payloads is removed, the other two are tried with a count of 2 and don't open.
  const auto count = static_cast<std::uint32_t>(fields.payloads.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    auto plain = open_payload(key, {kind.tag, i, count}, fields.payloads[i]);
    // One payload that doesn't open rejects the whole list, so callers never get a partial one.
    if (!plain) return std::nullopt;
    payloads.push_back(std::move(*plain));
  }
  return payloads;
}

}  // namespace

nonstd::expected<XmpDocument<PayloadList>, Error> read_profile_file(FileKind kind,
                                                                    const std::string& path,
                                                                    const Bytes& key,
                                                                    const std::string& cache_folder,
                                                                    bool bypass_cache) {
  using nonstd::make_unexpected;
  const auto file = open_regular_file(path);
  if (!file) return make_unexpected(Error(602, file_text(kind, path, "could not be opened or found")));
  const struct stat& info = file->info;
  // Built before the content is read, so a later change to size, time or inode shows up as a
  // mismatch at the next lookup. The time is in nanoseconds: 12 s and 5 ns give 12000000005.
  const SourceStamp source{path, static_cast<std::uint64_t>(info.st_size),
                           static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                           static_cast<std::uint64_t>(info.st_ino)};
  XmpDocument<PayloadList> document;
  document.name = std::filesystem::path(path).stem().string();

  if (!bypass_cache && !cache_folder.empty()) {
    if (auto cached = read_meta(cache_folder, kind.tag, source)) {
      // Cached fields whose payloads don't open are no error here; control falls through to the
      // source file.
      if (auto payloads = open_all(kind, key, *cached)) {
        document.properties = std::move(cached->properties);
        document.payload = std::move(*payloads);
        return document;
      }
    }
  }

  Bytes bytes;
  bytes.reserve(source.size);
  const Error unread = read_chunks(*file, path, [&bytes](std::string_view piece) {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  });
  if (unread) return make_unexpected(Error(602, unread.message()));
  auto fields = read_xmp_fields(bytes);
  auto payloads = fields ? open_all(kind, key, *fields) : std::nullopt;
  if (!payloads) return make_unexpected(Error(604, file_text(kind, path, "could not be parsed")));

  // This also runs when bypass_cache is true, which refreshes the copy. It must stay ahead of the
  // move of the properties below, and it is reached only with payloads that opened under this key.
  if (!cache_folder.empty()) {
    if (Error e = write_meta(cache_folder, kind.tag, source, *fields)) {
      return make_unexpected(Error(604, file_text(kind, path, "could not be writen to cache: ") + e.message()));
    }
  }
  document.properties = std::move(fields->properties);
  document.payload = std::move(*payloads);
  return document;
}

}  // namespace vantrell::profile_files
