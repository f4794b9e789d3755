/*
 * Keeps a kernel from reading and writing one texture in the same launch. write_unaliased asks
 * aliases() whether the destination is also an input, and if so diverts the run to a scratch
 * texture and copies the result back.
 */
#include "gpu/scratch.h"

#include "gpu/kernels/pass_kernel.h"

namespace vantrell {

bool aliases(const Texture& destination, const std::vector<Texture>& inputs) {
  if (!destination) return false;
  for (const Texture& input : inputs) {
    // Compares pointers, so two textures with equal descriptions do not alias.
    if (input == destination) return true;
  }
  return false;
}

void copy_texture(const Command& command, const std::string& library_path, const Texture& source,
                  const Texture& destination) {
  PassKernel(command.get_command_queue(), source, destination, command.get_wait_completed(),
             library_path)
      .process();
}

void write_unaliased(const Command& command, const std::string& library_path,
                     const Texture& destination, const std::vector<Texture>& inputs,
                     const std::function<void(const Texture&)>& run) {
  if (!aliases(destination, inputs)) {
    run(destination);
    return;
  }
  // An empty destination never gets here, because aliases() returns false for it.
  const Texture scratch = TextureHolder::Make(command.get_command_queue(), destination->get_desc());
  run(scratch);
  copy_texture(command, library_path, scratch, destination);
}

}  // namespace vantrell
