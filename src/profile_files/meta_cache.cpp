/*
 * Keeps the parsed fields of a profile file as JSON in a side file, so that a later read can skip
 * parsing. The writer stores the source's stamp beside the properties and payload texts, and the
 * reader returns the fields only when version, kind and stamp all match. A side file that is
 * unreadable, malformed or stale counts as a miss.
 */
#include "src/profile_files/meta_cache.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "common/private_files.h"

namespace vantrell::profile_files {
namespace {

// Raise this when the JSON layout changes: read_meta then treats side files with the former number
// as misses.
constexpr int kMetaVersion = 1;

nlohmann::json to_json(std::string_view kind, const SourceStamp& source, const XmpFields& fields) {
  return {
      {"version", kMetaVersion},
      {"kind", kind},
      {"source", {{"path", source.path}, {"size", source.size}, {"mtime_ns", source.mtime_ns},
                  {"inode", source.inode}}},
      {"properties", fields.properties},
      {"payloads", fields.payloads},
  };
}

}  // namespace

// Only the file name enters the path, so /a/x.mlut and /b/x.mlut share x.mlut.meta; the path
// inside the stamp keeps one from being served for the other.
std::string meta_path(const std::string& cache_folder, const std::string& source_path) {
  return cache_folder + "/" + std::filesystem::path(source_path).filename().string() + ".meta";
}

std::optional<XmpFields> read_meta(const std::string& cache_folder, std::string_view kind,
                                   const SourceStamp& source) {
  const auto text = read_private_file(meta_path(cache_folder, source.path), FileOwner::kEffectiveUser);
  if (!text) return std::nullopt;
  try {
    const auto meta = nlohmann::json::parse(*text);
    const auto& stamp = meta.at("source");
    const SourceStamp cached{stamp.at("path").get<std::string>(), stamp.at("size").get<std::uint64_t>(),
                             stamp.at("mtime_ns").get<std::int64_t>(),
                             stamp.at("inode").get<std::uint64_t>()};
    if (meta.at("version").get<int>() != kMetaVersion || meta.at("kind").get<std::string>() != kind ||
        cached != source) {
      return std::nullopt;
    }
    return XmpFields{meta.at("properties").get<XmpProperties>(),
                     meta.at("payloads").get<std::vector<std::string>>()};
  } catch (const nlohmann::json::exception&) {
    // Bad JSON, a missing key and a value of the wrong type all end here, as parse, at and get
    // throw types derived from this one.
    return std::nullopt;
  }
}

Error write_meta(const std::string& cache_folder, std::string_view kind, const SourceStamp& source,
                 const XmpFields& fields) {
  if (Error e = make_private_folder(cache_folder)) return e;
  return write_file_atomically(meta_path(cache_folder, source.path),
                                      to_json(kind, source, fields).dump());
}

}  // namespace vantrell::profile_files
