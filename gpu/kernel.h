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

// Binds the arguments after the textures (2...N when both are set). The launch size is
// the kernel's, never the callback's.
using SetupCallback = std::function<void(CommandEncoder&)>;

// A device function bound to a source and a destination texture. Either may be empty.
// process() binds the source at 0 (when set) and the destination next, calls setup() for
// the remaining arguments and launches over the destination's size (else the source's,
// else get_encoder_size(), divided across by pixels_per_work_item()).
//
// In place: a kernel whose work items read only the texel they write (of every input) runs
// with its destination equal to an input; a kernel that reads neighbours writes through a
// scratch texture when the destination is an input it reads neighbours of
// (get_neighbour_inputs()), unless it reads its inputs before writing
// (reads_inputs_before_writing()). OpenCL 1.2 leaves even the first case undefined (an image
// is read_only or write_only per launch); it holds on the devices in use and is one switch
// here (kTexelOnlyRunsInPlace).
class Kernel : public Command {
 public:
  // False sends every aliased launch through a scratch texture.
  static constexpr bool kTexelOnlyRunsInPlace = true;

  Kernel(QueueHandle queue, std::string kernel_name, Texture source = {},
         Texture destination = {}, bool wait_completed = kDefaultWaitCompleted,
         std::string library_path = kDefaultLibraryPath);
  // A complete kernel from a name and an argument-setup callback.
  Kernel(QueueHandle queue, std::string kernel_name, SetupCallback setup_callback);
  ~Kernel() override;

  // Stores both textures, then runs process().
  virtual void process(Texture source, Texture destination);
  // Checks the textures (requires_textures()), then run()s into the destination, or into a
  // scratch texture copied into it when writes_through_scratch().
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

  // In-place declarations. The textures the kernel reads besides its source (overlays,
  // masks, tables):
  virtual std::vector<Texture> get_extra_inputs() const { return {}; }
  // Whether a work item reads texels other than the one it writes (of any input).
  virtual bool reads_neighbours() const { return false; }
  // The inputs whose neighbours a work item reads, when reads_neighbours(): by default every
  // input (the extra inputs and the source).
  virtual std::vector<Texture> get_neighbour_inputs() const;
  // Whether the kernel reads its inputs only into memory of its own (buffers, scratch
  // textures) before any launch writes the destination: it then runs in place though it
  // reads neighbours.
  virtual bool reads_inputs_before_writing() const { return false; }
  // Pixels along a row one work item of the device function processes (its own
  // declaration, 1 by default): the launch covers ceil(width / n) work items across.
  virtual int pixels_per_work_item() const { return 1; }
  // Whether process() needs both a source and a destination (else it throws).
  virtual bool requires_textures() const { return false; }
  // True when the destination is the source or an extra input and the kernel may not write
  // it in place (see the class comment).
  bool writes_through_scratch() const;

  void set_aux_texture(ViewportPtr viewport) { textures_->viewport = std::move(viewport); }
  void set_setup_callback(SetupCallback callback) { setup_callback_ = std::move(callback); }

  const std::string& get_kernel_name() const { return kernel_name_; }
  const std::string& get_library_path() const { return library_path_; }

 protected:
  // Writes the result into `target` (the destination or a scratch texture of its
  // description); the default launches the kernel's own function once.
  virtual void run(const Texture& target);
  // Launches `name` with `source` at 0 and `target` next (each when set), then `bind` for
  // the rest, over the target's size (else the source's, else get_encoder_size()).
  void launch(const std::string& name, const Texture& source, const Texture& target,
              const SetupCallback& bind);

 private:
  struct Textures {
    Texture source;
    Texture destination;
    ViewportPtr viewport;
  };

  std::string kernel_name_;
  std::string library_path_;
  std::shared_ptr<Textures> textures_;
  SetupCallback setup_callback_;
};

}  // namespace vantrell
