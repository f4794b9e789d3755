#include "kernels/film_print.h"

#include "framework/shaders/shared/film_print.h"
#include "gpu/arg_list.h"

namespace vantrell {
namespace impl {

FilmPrintKernelProfile::FilmPrintKernelProfile(QueueHandle queue, const State& state,
                                               bool wait_completed, std::string library_path)
    : Kernel(queue, kName, {}, {}, wait_completed, std::move(library_path)),
      state_(state),
      identity_lut_(std::make_shared<CLut3DIdentity>(queue, kTableSize)),
      print_lut_(std::make_shared<CLut3DIdentity>(queue, kTableSize)) {}

FilmPrintKernelProfile::~FilmPrintKernelProfile() = default;

void FilmPrintKernelProfile::process() {
  set_source(identity_lut_->get_texture());
  set_destination(print_lut_->get_texture());
  Kernel::process();
}

void FilmPrintKernelProfile::process(Texture, Texture) {
  Kernel::process(identity_lut_->get_texture(), print_lut_->get_texture());
}

FilmPrintKernelProfile::Args FilmPrintKernelProfile::args(const states::Print& print) {
  return {print.exposure,
          print.print_film_emulation,
          RangedValue::map(print.tonal_contrast),
          print.print_density,
          RangedValue::map(print.color_density),
          print.print_model};
}

void FilmPrintKernelProfile::setup(CommandEncoder& encoder) {
  const Args a = args(state_.print_options);
  ArgList(encoder, 2)
      .f32(a.exposure)
      .flag(a.print_film_emulation)
      .f32(a.contrast)
      .f32(a.print_density)
      .f32(a.color_density)
      .i32(a.model);
}

}  // namespace impl

FilmPrintKernel::FilmPrintKernel(QueueHandle queue, const State& state, Texture source,
                                 Texture destination, bool wait_completed,
                                 std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             library_path),
      state_(state),
      lut_profile_(std::make_shared<impl::FilmPrintKernelProfile>(queue, state_, wait_completed,
                                                                  library_path)) {}

FilmPrintKernel::~FilmPrintKernel() = default;

void FilmPrintKernel::update(const State& state) {
  state_ = state;
  lut_profile_->update(state);
  lut_profile_->process();
}

void FilmPrintKernel::process() {
  if (dirty_) {
    lut_profile_->process();
    dirty_ = false;
  }
  Kernel::process();
}

FilmPrintKernel::Args FilmPrintKernel::args(const states::Print& print, Texture table) {
  return {std::move(table),
          vntr_print_opacity(print.print_film_emulation, print.exposure,
                             RangedValue::map(print.tonal_contrast),
                             RangedValue::map(print.color_density))};
}

void FilmPrintKernel::setup(CommandEncoder& encoder) {
  const Args a = args(state_.print_options, lut_profile_->get_print_table());
  ArgList(encoder, 2).texture(a.table).f32(a.opacity);
}

std::vector<Texture> FilmPrintKernel::get_extra_inputs() const {
  return {lut_profile_->get_print_table()};
}

}  // namespace vantrell
