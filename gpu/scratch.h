#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gpu/command.h"
#include "gpu/texture_holder.h"

namespace vantrell {

// True when `destination` is one of `inputs`.
bool aliases(const Texture& destination, const std::vector<Texture>& inputs);

// Copies `source` into `destination` (PassKernel: a texel copy at equal size, a box average
// otherwise).
void copy_texture(const Command& command, const std::string& library_path, const Texture& source,
                  const Texture& destination);

// Runs `run(target)` with the destination as target; when the destination is also one of
// `inputs` (an image bound for reading and writing at once is undefined in OpenCL), the
// target is a scratch texture of the destination's description, copied into the
// destination afterwards.
void write_unaliased(const Command& command, const std::string& library_path,
                     const Texture& destination, const std::vector<Texture>& inputs,
                     const std::function<void(const Texture&)>& run);

}  // namespace vantrell
