/*
 * Reads a CLUT profile file into a ClutDocument and answers typed queries on its properties. The
 * shared profile reader does the work on the file, and its error is passed on unchanged; the
 * queries look things up in the document's properties and need no further file access.
 */
#include "src/profile_files/clut_reader.h"

#include "src/profile_files/profile_file.h"
#include "src/profile_files/profile_properties.h"

namespace vantrell::camera {

nonstd::expected<ClutDocument, Error> read_clut_file(const std::string& path, const Bytes& key,
                                                     const std::string& cache_folder, bool cache_flag) {
  auto read = profile_files::read_profile_file(profile_files::kClutKind, path, key, cache_folder, cache_flag);
  if (!read) return nonstd::make_unexpected(read.error());
  // Takes over the first payload element, so a successful read must have given at least one.
  return ClutDocument{std::move(read->properties), std::move(read->payload.front()), std::move(read->name)};
}

template <>
std::string get_clut_property<std::string>(const ClutDocument& document, std::string_view name) {
  const auto& properties = document.properties;
  // An empty nsid is replaced by vendor, model and format joined with hyphens: "a", "b" and "c"
  // give "a-b-c". The hyphens are there even when the parts are empty, so a caller cannot detect a
  // missing nsid by an empty result.
  if (name == "nsid" && profile_files::text_property(properties, name).empty()) {
    return profile_files::text_property(properties, "nsvendor") + "-" +
           profile_files::text_property(properties, "nsmodel") + "-" +
           profile_files::text_property(properties, "nsformat");
  }
  return profile_files::text_property(properties, name);
}

template <>
std::int32_t get_clut_property<std::int32_t>(const ClutDocument& document, std::string_view name) {
  return profile_files::int_property(document.properties, name, 0);
}

template <>
bool get_clut_property<bool>(const ClutDocument& document, std::string_view name) {
  return profile_files::flag_property(document.properties, name);
}

}  // namespace vantrell::camera
