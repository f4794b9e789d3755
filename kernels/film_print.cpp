/*
 * Prints the picture through a lookup table instead of evaluating the print curves at each pixel.
 * FilmPrintKernelProfile renders such a table from the print options, and FilmPrintKernel applies
 * one with an opacity. FilmPrintKernel asks the print table cache for its table on update, or in
 * process if it still has none, so the table is there before setup binds it.
 */
#include "kernels/film_print.h"

#include "framework/shaders/shared/film_print.h"
#include "gpu/arg_list.h"
#include "kernels/print_table_cache.h"

namespace vantrell {
namespace impl {

// The base gets empty textures because process sets them from the two tables. library_path is
// copied, not moved, as both tables still need it.
FilmPrintKernelProfile::FilmPrintKernelProfile(QueueHandle queue, const Args& args,
                                               bool wait_completed, std::string library_path)
    : Kernel(queue, kName, {}, {}, wait_completed, library_path),
      args_(args),
      identity_lut_(
          std::make_shared<CLut3DIdentity>(queue, kTableSize, wait_completed, library_path)),
      print_lut_(
          std::make_shared<CLut3DIdentity>(queue, kTableSize, wait_completed, library_path)) {}

FilmPrintKernelProfile::~FilmPrintKernelProfile() = default;

// The textures are set again on each run, so the table is always built from the identity entries
// and never from an earlier result.
void FilmPrintKernelProfile::process() {
  set_source(identity_lut_->get_texture());
  set_destination(print_lut_->get_texture());
  Kernel::process();
}

void FilmPrintKernelProfile::process(Texture, Texture) { process(); }

FilmPrintKernelProfile::Args FilmPrintKernelProfile::args(const states::Print& print) {
  return {print.exposure,
          print.print_film_emulation,
          RangedValue::map(print.tonal_contrast),
          print.print_density,
          RangedValue::map(print.color_density),
          print.print_model};
}

void FilmPrintKernelProfile::setup(CommandEncoder& encoder) {
  ArgList(encoder, 2)
      .f32(args_.exposure)
      .flag(args_.print_film_emulation)
      .f32(args_.contrast)
      .f32(args_.print_density)
      .f32(args_.color_density)
      .i32(args_.model);
}

}  // namespace impl

FilmPrintKernel::FilmPrintKernel(QueueHandle queue, const State& state, Texture source,
                                 Texture destination, bool wait_completed,
                                 std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      state_(state) {}

FilmPrintKernel::~FilmPrintKernel() = default;

// The print options enter the request in their converted form, together with the queue and library
// path.
void FilmPrintKernel::look_up_table() {
  table_ = impl::print_table_cache::instance().get(
      get_command_queue(), impl::FilmPrintKernelProfile::args(state_.print_options),
      get_library_path());
}

void FilmPrintKernel::update(const State& state) {
  state_ = state;
  look_up_table();
}

void FilmPrintKernel::process() {
  // Covers a kernel run straight after construction, which stores the state but fetches no table.
  if (!table_) look_up_table();
  Kernel::process();
}

FilmPrintKernel::Args FilmPrintKernel::args(const states::Print& print, Texture table) {
  return {std::move(table),
          vntr_print_opacity(print.print_film_emulation, print.exposure,
                             RangedValue::map(print.tonal_contrast),
                             RangedValue::map(print.color_density))};
}

void FilmPrintKernel::setup(CommandEncoder& encoder) {
  const Args a = args(state_.print_options, table_);
  ArgList(encoder, 2).texture(a.table).f32(a.opacity);
}

}  // namespace vantrell
