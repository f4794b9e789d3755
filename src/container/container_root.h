#pragma once

#include <string>

#include "common/error.h"
#include "common/expected.h"

namespace vantrell::platform {

// The storage root of a container: root_path when it is not empty, else
// $VANTRELL_CONTAINER_ROOT/<container id>, else
// ${XDG_DATA_HOME:-$HOME/.local/share}/vantrell/containers/<container id>.
// 400 when the container id is not a safe name or no root can be found.
nonstd::expected<std::string, Error> container_root(const std::string& container_id,
                                                    const std::string& root_path);

}  // namespace vantrell::platform
