#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/expected.h"
#include "src/profile_files/profile_document.h"

namespace vantrell::camera {

// A read camera profile file: its one LUT image.
using ClutDocument = XmpDocument<Bytes>;

// Reads a ".clut" file; see profile_files::read_profile_file for the cache flag and the
// errors ("clut xmp file ...").
nonstd::expected<ClutDocument, Error> read_clut_file(const std::string& path, const Bytes& key,
                                                     const std::string& cache_folder, bool cache_flag);

// Typed properties, T one of std::string, std::int32_t, bool:
//   "nsid": absent or empty: "nsvendor", "nsmodel" and "nsformat" joined with "-";
//   other texts ("nscaption", "nsauthor", "nsvendor", "nsmodel", "nsformat"): absent: empty;
//   integers ("nsrevision"): absent or not a whole number: 0;
//   flags ("nsisPhotoEnabled", "nsisVideoEnabled"): true only when the text is "True".
template <typename T>
T get_clut_property(const ClutDocument& document, std::string_view name);

template <> std::string get_clut_property<std::string>(const ClutDocument&, std::string_view);
template <> std::int32_t get_clut_property<std::int32_t>(const ClutDocument&, std::string_view);
template <> bool get_clut_property<bool>(const ClutDocument&, std::string_view);

}  // namespace vantrell::camera
