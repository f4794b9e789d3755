/*
 * Chooses a container's storage folder from the first source that supplies one, without creating
 * it.
 */
#include "src/container/container_root.h"

#include "common/env.h"
#include "src/container/safe_id.h"

namespace vantrell::platform {

nonstd::expected<std::string, Error> container_root(const std::string& container_id,
                                                    const std::string& root_path) {
  // Checked even when root_path is given and the id does not enter the result.
  if (!is_safe_id(container_id))
    return nonstd::make_unexpected(Error(400, "Invalid container id"));
  if (!root_path.empty()) return root_path;
  if (auto base = get_env_nonempty("VANTRELL_CONTAINER_ROOT")) return *base + "/" + container_id;
  std::string data_home;
  if (auto xdg = get_env_nonempty("XDG_DATA_HOME")) {
    data_home = *xdg;
  } else if (auto home = get_env_nonempty("HOME")) {
    data_home = *home + "/.local/share";
  } else {
    return nonstd::make_unexpected(Error(400, "No folder for the profile container"));
  }
  // With only HOME=/home/u set, id "c1" gives /home/u/.local/share/vantrell/containers/c1.
  return data_home + "/vantrell/containers/" + container_id;
}

}  // namespace vantrell::platform
