#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "promise/promise.h"
#include "src/profile_files/writer/profile_writer.h"
#include "tests/network/fake_service/zip_writer.h"
#include "tests/network/tree_snapshot.h"
#include "tests/profiles/container_fixture.h"
#include "tests/src/profile_files/profile_fixture.h"

namespace vantrell::network::testing {

// How a settled promise without a value ended: nothing, or the Error it was rejected with.
inline std::optional<Error> rejection(promise::Promise promise) {
  std::optional<Error> error;
  bool resolved = false;
  promise.then([&resolved] { resolved = true; }).fail([&error](const Error& e) { error = e; });
  if (!resolved && !error) ADD_FAILURE() << "the promise did not settle with no value or an Error";
  return error;
}

// TEMP set to a new folder for the scope, then as it was.
class TempOverride {
 public:
  explicit TempOverride(const std::string& folder) {
    if (const char* old = ::getenv("TEMP")) old_ = old;
    std::filesystem::create_directories(folder);
    ::setenv("TEMP", folder.c_str(), 1);
  }
  ~TempOverride() {
    if (old_) {
      ::setenv("TEMP", old_->c_str(), 1);
    } else {
      ::unsetenv("TEMP");
    }
  }
  TempOverride(const TempOverride&) = delete;
  TempOverride& operator=(const TempOverride&) = delete;

 private:
  std::optional<std::string> old_;
};

inline std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The lower-case hexadecimal text of a key, as VANTRELL_PROFILE_KEY takes it.
inline std::string hex(const Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (const auto byte : bytes) text += {digits[byte >> 4], digits[byte & 15]};
  return text;
}

// A film or print file of that id with `luts` LUT images; the properties go on top.
inline std::string film_file(const Bytes& key, const std::string& id, int luts, XmpProperties properties = {}) {
  properties.emplace("nsid", id);
  properties.emplace("nscaption", "Caption of " + id);
  properties.emplace("nsrevision", "2");
  return text(profile_writer::make_mlut_bytes(properties, vantrell::testing::lut_images(luts), key));
}

inline std::string camera_file(const Bytes& key, const std::string& id, XmpProperties properties = {}) {
  properties.emplace("nsid", id);
  properties.emplace("nsvendor", "arri");
  properties.emplace("nsmodel", "alexa");
  properties.emplace("nsformat", "logc");
  properties.emplace("nsrevision", "3");
  return text(profile_writer::make_clut_bytes(properties, vantrell::testing::lut_image(7), key));
}

// The bundle layout's folder entries, then the files by path below "LUTs/".
inline std::vector<fake_service::ZipEntry> layout(const std::map<std::string, std::string>& files) {
  std::vector<fake_service::ZipEntry> entries = {{"LUTs/", ""}, {"LUTs/film/", ""}, {"LUTs/print/", ""}, {"LUTs/camera/", ""}};
  for (const auto& [path, data] : files) entries.push_back({"LUTs/" + path, data});
  return entries;
}

// A container in a temporary folder (ContainerTest), TEMP set to a folder of the test's own,
// and bundles made of profile-writer files.
class BundleTest : public vantrell::testing::ContainerTest {
 protected:

  std::string film_file(const std::string& id, int luts, const XmpProperties& properties = {}) const {
    return network::testing::film_file(key_, id, luts, properties);
  }
  std::string camera_file(const std::string& id, const XmpProperties& properties = {}) const {
    return network::testing::camera_file(key_, id, properties);
  }

  // The archive written to a file outside TEMP; its path.
  std::string bundle(const std::vector<fake_service::ZipEntry>& entries) {
    const std::string path = folder_ / ("bundle-" + std::to_string(++bundles_) + ".zip");
    std::ofstream(path, std::ios::binary) << fake_service::make_zip(entries);
    return path;
  }

  std::string root() const { return user_->get_storage_root(); }

  const Bytes key_ = vantrell::testing::test_key(5);
  const std::string temp_ = folder_ / "temp";

 private:
  TempOverride temp_override_{temp_};
  int bundles_ = 0;
};

}  // namespace vantrell::network::testing
