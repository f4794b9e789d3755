/*
 * Unpacks a profile archive into a temporary folder first, then copies the result over the
 * destination, so a broken archive leaves the destination untouched.
 */
#include "network/profiles_bundle.h"

#include <stdlib.h>

#include <filesystem>

#include "common/env.h"
#include "network/copy_tree.h"
#include "network/http_rpc.h"

namespace vantrell::common::profile {

promise::Promise ProfilesBundle::execute(const std::function<void(const promise::Defer&)>& body) {
  return network::HttpRpc::execute(body);
}

promise::Promise ProfilesBundle::extract(const std::string& archive, const std::string& destination,
                                         ProgressCallback progress) {
  // Capturing the arguments by reference works because the body runs before execute returns.
  return execute([&](const promise::Defer& defer) {
    std::string folder = temp_folder() + "/raw_profiles.XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer.
    if (!::mkdtemp(folder.data())) return defer.reject(Error(400, "Can't create archive temporary folder"));
    const auto remove_folder = [&] {
      // The error_code overload keeps a failed clean-up from throwing and hiding the error about
      // to be reported.
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    };
    if (const Error error = unpack_bundle(archive, folder, progress)) {
      remove_folder();
      return defer.reject(error);
    }
    if (const Error error = copy_tree(folder, destination)) {
      remove_folder();
      return defer.reject(
          Error(400, "Can't copy directory: " + folder + " -> " + destination + ": " + error.message()));
    }
    std::filesystem::remove_all(folder);
    defer.resolve();
  });
}

}  // namespace vantrell::common::profile
