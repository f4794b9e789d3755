#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "gpu/backend.h"
#include "gpu/command.h"
#include "gpu/texture_holder.h"
#include "gpu/viewport.h"

namespace vantrell {

class CommandEncoder;

// A device function bound to a source and a destination texture. Either may be empty.
// process() binds the source at 0 (when set) and the destination next, calls setup() for
// the remaining arguments and launches over the destination's size (else the source's,
// else get_encoder_size()).
class Kernel : public Command {
 public:
  Kernel(QueueHandle queue, std::string kernel_name, Texture source = {},
         Texture destination = {}, bool wait_completed = kDefaultWaitCompleted,
         std::string library_path = kDefaultLibraryPath);
  // A complete kernel from a name and an argument-setup callback.
  Kernel(QueueHandle queue, std::string kernel_name, EncoderCallback setup_callback);
  ~Kernel() override;

  // Stores both textures, then runs process().
  virtual void process(Texture source, Texture destination);
  virtual void process();
  // Binds the arguments after the textures; the default runs the installed callback.
  virtual void setup(CommandEncoder& encoder);
  virtual Texture get_source() const { return textures_->source; }
  virtual Texture get_destination() const { return textures_->destination; }
  virtual void set_source(Texture source) { textures_->source = std::move(source); }
  virtual void set_destination(Texture destination) {
    textures_->destination = std::move(destination);
  }
  virtual ViewportPtr get_aux_texture() const { return textures_->viewport; }
  // The launch size when the kernel has neither texture; the default throws.
  virtual LaunchSize get_encoder_size();

  // In-place declarations. A kernel whose work items read only the texel they write may run
  // with its destination equal to its source; any other aliasing goes through a scratch
  // texture. The textures the kernel reads besides its source (overlays, masks, tables):
  virtual std::vector<Texture> get_extra_inputs() const { return {}; }
  // Whether a work item reads texels other than the one it writes (of any input).
  virtual bool reads_neighbours() const { return false; }

  void set_aux_texture(ViewportPtr viewport) { textures_->viewport = std::move(viewport); }
  void set_setup_callback(EncoderCallback callback) { setup_callback_ = std::move(callback); }

  const std::string& get_kernel_name() const { return kernel_name_; }
  const std::string& get_library_path() const { return library_path_; }

 private:
  struct Textures {
    Texture source;
    Texture destination;
    ViewportPtr viewport;
  };

  std::string kernel_name_;
  std::string library_path_;
  std::shared_ptr<Textures> textures_;
  EncoderCallback setup_callback_;
};

}  // namespace vantrell
