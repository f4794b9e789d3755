#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/expected.h"
#include "src/profile_files/profile_document.h"

namespace vantrell::film {

// A read film or print-media profile file: its LUT images in file order.
using MlutDocument = XmpDocument<std::vector<Bytes>>;

// Reads a ".mlut" file; see profile_files::read_profile_file for the cache flag and the
// errors ("mlut xmp file ...").
nonstd::expected<MlutDocument, Error> read_mlut_file(const std::string& path, const Bytes& key,
                                                     const std::string& cache_folder, bool cache_flag);

// Typed properties, T one of std::string, std::int32_t, float, bool, std::int64_t (a time
// in seconds since 1970); a present text that does not parse as T counts as absent:
//   "nsid": absent or empty: "nscaption", and when that is empty too the file's name;
//   other texts ("nscaption", "nsauthor"): absent: empty;
//   integers ("nsrevision", "nsfilmType", "nscolorType", "nsexpandBlendingMode"): absent: 0,
//     "nsISOIndex": absent: 100;
//   floats ("nsexpandImpact"): absent: 1.0, others 0;
//   times ("datetime", "YYYY-MM-DDThh:mm:ssZ"): absent: the current time;
//   flags ("nsisPhotoEnabled", "nsisVideoEnabled"): true only when the text is "True".
template <typename T>
T get_mlut_property(const MlutDocument& document, std::string_view name);

template <> std::string get_mlut_property<std::string>(const MlutDocument&, std::string_view);
template <> std::int32_t get_mlut_property<std::int32_t>(const MlutDocument&, std::string_view);
template <> float get_mlut_property<float>(const MlutDocument&, std::string_view);
template <> bool get_mlut_property<bool>(const MlutDocument&, std::string_view);
template <> std::int64_t get_mlut_property<std::int64_t>(const MlutDocument&, std::string_view);

}  // namespace vantrell::film
