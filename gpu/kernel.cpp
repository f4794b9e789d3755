/*
 * Runs a device function over a source and a destination texture. process() checks the textures
 * and either runs straight into the destination or passes run() to write_unaliased as a callback;
 * run() goes through launch(), which binds the textures, lets setup() add the rest and sizes the
 * launch. The choice rests on what derived kernels declare about their reads, so a wrong
 * declaration can let a launch overwrite texels it has yet to read.
 */
#include "gpu/kernel.h"

#include <algorithm>
#include <stdexcept>

#include "gpu/arg_list.h"
#include "gpu/function.h"
#include "gpu/scratch.h"

namespace vantrell {

Kernel::Kernel(QueueHandle queue, std::string kernel_name, Texture source, Texture destination,
               bool wait_completed, std::string library_path)
    : Command(queue, wait_completed),
      kernel_name_(std::move(kernel_name)),
      library_path_(std::move(library_path)),
      textures_(std::make_shared<Textures>(Textures{std::move(source), std::move(destination), {}})) {}

Kernel::Kernel(QueueHandle queue, std::string kernel_name, SetupCallback setup_callback)
    : Kernel(queue, std::move(kernel_name)) {
  setup_callback_ = std::move(setup_callback);
}

Kernel::~Kernel() = default;

void Kernel::process(Texture source, Texture destination) {
  // Goes through the virtual setters, so a derived kernel that overrides them sees the new
  // textures before process() runs.
  set_source(std::move(source));
  set_destination(std::move(destination));
  process();
}

namespace {

// Every texture the kernel reads: its extra inputs and its source.
std::vector<Texture> inputs_of(const Kernel& kernel) {
  std::vector<Texture> inputs = kernel.get_extra_inputs();
  inputs.push_back(kernel.get_source());
  return inputs;
}

}  // namespace

std::vector<Texture> Kernel::get_neighbour_inputs() const { return inputs_of(*this); }

bool Kernel::writes_through_scratch() const {
  if (reads_inputs_before_writing()) return false;
  if (!kTexelOnlyRunsInPlace) return aliases(get_destination(), inputs_of(*this));
  // Only inputs read beyond the written texel count here; sharing the destination with any other
  // input still runs in place.
  return reads_neighbours() && aliases(get_destination(), get_neighbour_inputs());
}

void Kernel::process() {
  const Texture destination = get_destination();
  if (requires_textures() && (!get_source() || !destination)) {
    throw std::runtime_error(kernel_name_ + ": a source and a destination are needed");
  }
  if (!writes_through_scratch()) {
    run(destination);
    return;
  }
  write_unaliased(*this, library_path_, destination, inputs_of(*this),
                  [&](const Texture& target) { run(target); });
}

void Kernel::run(const Texture& target) {
  launch(kernel_name_, get_source(), target, [&](CommandEncoder& encoder) { setup(encoder); });
}

void Kernel::launch(const std::string& name, const Texture& source, const Texture& target,
                    const SetupCallback& bind) {
  Function(get_command_queue(), name, get_wait_completed(), library_path_)
      .execute([&](CommandEncoder& encoder) {
        ArgList args(encoder, 0);
        // Indices follow binding order, so without a source the target takes index 0 and the
        // callback's arguments must start one lower.
        if (source) args.texture(*source);
        if (target) args.texture(*target);
        bind(encoder);
        LaunchSize size = target ? target->size() : source ? source->size() : get_encoder_size();
        const auto n = static_cast<std::size_t>(std::max(1, pixels_per_work_item()));
        // Rounds up so a partial group is covered: 10 pixels at 4 per item launch 3 items. The max
        // above keeps a declared 0 from dividing by zero.
        size.width = (size.width + n - 1) / n;
        return size;
      });
}

void Kernel::setup(CommandEncoder& encoder) {
  if (setup_callback_) setup_callback_(encoder);
}

LaunchSize Kernel::get_encoder_size() {
  throw std::runtime_error("get_encoder_size must be defined for kernel: " + kernel_name_);
}

}  // namespace vantrell
