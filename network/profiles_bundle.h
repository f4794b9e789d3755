#pragma once

#include <functional>
#include <string>

#include "network/bundle_unpack.h"
#include "promise/promise.h"

namespace vantrell::common::profile {

class ProfilesBundle {
 public:
  // Unpacks the archive into a fresh folder made with mkdtemp in temp_folder(), copies that
  // over the destination with copy_tree and removes it. Settled before it returns: resolved
  // with no value, or rejected with an Error:
  //   400 "Can't create archive temporary folder"
  //   unpack_bundle's error unchanged (nothing is copied then)
  //   400 "Can't copy directory: <temporary folder> -> <destination>: <copy_tree's error>"
  static promise::Promise extract(const std::string& archive, const std::string& destination,
                                  ProgressCallback progress);

 private:
  // Runs the body at once with the new chain's Defer; a throw rejects with 400 and its text.
  static promise::Promise execute(const std::function<void(const promise::Defer&)>& body);
};

}  // namespace vantrell::common::profile
