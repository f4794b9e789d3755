/*
 * Binds the shared profile reader and the shared property parsers to film files. Reading passes
 * straight through with the film kind, while each typed getter adds the defaults that depend on
 * the property's name. The getters work on the document in memory and don't open the file again.
 */
#include "src/profile_files/mlut_reader.h"

#include <ctime>

#include "src/profile_files/profile_file.h"
#include "src/profile_files/profile_properties.h"

namespace vantrell::film {

nonstd::expected<MlutDocument, Error> read_mlut_file(const std::string& path, const Bytes& key,
                                                     const std::string& cache_folder, bool cache_flag) {
  return profile_files::read_profile_file(profile_files::kMlutKind, path, key, cache_folder, cache_flag);
}

template <>
std::string get_mlut_property<std::string>(const MlutDocument& document, std::string_view name) {
  const auto& properties = document.properties;
  // An absent and an empty text both come back as "", so one test covers both before the caption
  // and then the file name step in.
  if (name == "nsid" && profile_files::text_property(properties, name).empty()) {
    const auto caption = profile_files::text_property(properties, "nscaption");
    return caption.empty() ? document.name : caption;
  }
  return profile_files::text_property(properties, name);
}

template <>
std::int32_t get_mlut_property<std::int32_t>(const MlutDocument& document, std::string_view name) {
  return profile_files::int_property(document.properties, name, name == "nsISOIndex" ? 100 : 0);
}

template <>
float get_mlut_property<float>(const MlutDocument& document, std::string_view name) {
  return profile_files::float_property(document.properties, name, name == "nsexpandImpact" ? 1.0f : 0.0f);
}

template <>
bool get_mlut_property<bool>(const MlutDocument& document, std::string_view name) {
  return profile_files::flag_property(document.properties, name);
}

template <>
std::int64_t get_mlut_property<std::int64_t>(const MlutDocument& document, std::string_view name) {
  // The clock is read at each call, so without a usable time in the file two calls on one document
  // can give different results.
  return profile_files::time_property(document.properties, name, static_cast<std::int64_t>(std::time(nullptr)));
}

}  // namespace vantrell::film
