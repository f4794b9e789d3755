#pragma once

#include <functional>
#include <memory>
#include <string>

#include "network/bundle_unpack.h"
#include "promise/promise.h"
#include "src/container/user.h"
#include "src/profile_files/profile_document.h"

namespace vantrell::common::profile {

// The bundle mode: downloads the profile bundle, unpacks it into the user's container
// folder and fills the film, print and camera stores from the LUT folders.
class BundleUpdatesManager {
 public:
  BundleUpdatesManager(std::string bundle_url, std::shared_ptr<platform::User> user,
                       std::string access_token, Bytes payload_key);

  void set_access_token(const std::string& token) { access_token_ = token; }

  // Returns at once; a detached thread downloads the bundle (download_bundle_file) and
  // settles the promise there: resolved with the bundle file's path, or rejected with the
  // download's Error.
  promise::Promise download(const ProgressCallback& progress) const;

  // On the calling thread: extracts the bundle into the container folder, removes the
  // bundle file and installs the LUT folders' files. Rejected with extract's Error, the
  // first reader Error, 400 "Vantrell error: references.json could not be read: <why>",
  // or else the first Error of a store write (the passes go on after one).
  promise::Promise update_container(const std::string& bundle_path) const;

 private:
  static promise::Promise execute(const std::function<void(const promise::Defer&)>& body);
  // The film, print and camera passes, in that order.
  void install_container(const promise::Defer& defer) const;

  std::string bundle_url_;
  std::string access_token_;
  std::shared_ptr<platform::User> user_;
  Bytes payload_key_;
};

}  // namespace vantrell::common::profile
