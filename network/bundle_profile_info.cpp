/*
 * Turns unpacked profile files into the records the stores keep. list_profile_files finds the file
 * names in a folder, and the two converters turn an opened document into a record. The converters
 * share installed_record, which fills the common members through three small readers (text, 32-bit
 * integer, flag); each converter supplies readers for its own document type and then adds the
 * members peculiar to its kind. No state is kept between calls.
 */
#include "network/bundle_profile_info.h"

#include <filesystem>
#include <system_error>

#include "common/log.h"

namespace vantrell::common::profile {

std::vector<std::string> list_profile_files(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  // The error_code forms of the constructor and increment report a failure in error instead of
  // throwing, so a missing folder gives an empty list. The test of error comes first because a
  // failed step must end the walk before the iterator is used.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The endings are compared without a dot and with exact case: "a.mlut" and "amlut" both match,
    // "a.MLUT" does not.
    const bool profile = name.ends_with("mlut") || name.ends_with("clut");
    // symlink_status looks at the entry itself, so a link is left out even when it points to a
    // regular file.
    if (profile && it->symlink_status().type() == fs::file_type::regular) names.push_back(name);
  }
  if (error) vantrell::log(1, "Error accessing directory: %s", error.message().c_str());
  return names;
}

}  // namespace vantrell::common::profile

namespace vantrell::network {
namespace {

// The members both kinds of installed record take alike, read through the kind's readers.
template <class Info, class Text, class Integer, class Flag>
Info installed_record(const Text& text, const Integer& integer, const Flag& flag,
                      const std::string& relative_path, std::uint64_t file_size) {
  // Members not set here keep what Info's own initialisation gives them until the caller fills its
  // kind's extras.
  Info info;
  info.id = text("nsid");
  info.caption = text("nscaption");
  info.author = text("nsauthor");
  info.revision = integer("nsrevision");
  info.is_photo_enabled = flag("nsisPhotoEnabled");
  info.is_video_enabled = flag("nsisVideoEnabled");
  info.local_path = relative_path;
  info.file_size = file_size;
  info.is_published = true;
  return info;
}

}  // namespace
}  // namespace vantrell::network

namespace vantrell::film {

common::profile::ProfileInfo mlut_to_profile_info(const MlutDocument& document,
                                                  const std::string& relative_path) {
  const auto text = [&](const char* name) { return get_mlut_property<std::string>(document, name); };
  const auto integer = [&](const char* name) { return get_mlut_property<std::int32_t>(document, name); };
  const auto flag = [&](const char* name) { return get_mlut_property<bool>(document, name); };
  auto info = network::installed_record<common::profile::ProfileInfo>(text, integer, flag, relative_path,
                                                                      xmp_document_field(document).size());
  info.film_type = integer("nsfilmType");
  info.color_type = integer("nscolorType");
  // Read directly rather than through integer, which would narrow the value to 32 bits; this
  // property name also has no "ns" prefix.
  info.datetime = get_mlut_property<std::int64_t>(document, "datetime");
  info.ISO_index = integer("nsISOIndex");
  info.expand_mode = integer("nsexpandBlendingMode");
  info.expand_impact = get_mlut_property<float>(document, "nsexpandImpact");
  return info;
}

}  // namespace vantrell::film

namespace vantrell::camera {

ProfileInfo clut_to_profile_info(const ClutDocument& document, const std::string& relative_path) {
  const auto text = [&](const char* name) { return get_clut_property<std::string>(document, name); };
  const auto integer = [&](const char* name) { return get_clut_property<std::int32_t>(document, name); };
  const auto flag = [&](const char* name) { return get_clut_property<bool>(document, name); };
  auto info = network::installed_record<ProfileInfo>(text, integer, flag, relative_path,
                                                     xmp_document_field(document).size());
  info.vendor_id = text("nsvendor");
  info.model_id = text("nsmodel");
  info.format_id = text("nsformat");
  return info;
}

}  // namespace vantrell::camera
