/*
 * Applies a film profile's three lookup tables to the picture, with an opacity and a highlight
 * compression. FilmBaseProfileKernel::update loads the profile through the process-wide cache, and
 * run uses it only if the three tables are there; otherwise a plain pass takes its place.
 * FilmProfileKernel and FilmPrintProfileKernel differ in the record they hand to this base: the
 * film's own, or the print media with compression switched off. FilmNormalizeKernel stands apart
 * and needs no profile, just a direction flag.
 */
#include "kernels/film_profile.h"

#include <exception>

#include "common/log.h"
#include "framework/shaders/shared/film_profile.h"
#include "gpu/arg_list.h"
#include "gpu/memory_exception.h"
#include "profiles/film_profile_cache.h"
#include "profiles/profile_payload_key.h"

namespace vantrell {
namespace {

// The table of a slot, empty when the profile or the slot has none.
Texture slot_texture(const FilmProfile* profile, std::size_t slot) {
  // Also accepts a null profile, so callers can ask for a slot after a failed load and get an
  // empty texture.
  if (!profile || !profile->get_clut(slot)) return {};
  return profile->get_clut(slot)->get_texture();
}

}  // namespace

FilmBaseProfileKernel::FilmBaseProfileKernel(QueueHandle queue, const states::FilmProfile& record,
                                             const StreamSpace& space, int lut_type,
                                             Texture source, Texture destination,
                                             bool wait_completed, std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)) {
  update(record, space, lut_type);
}

FilmBaseProfileKernel::~FilmBaseProfileKernel() = default;

void FilmBaseProfileKernel::update(const states::FilmProfile& record, const StreamSpace& space,
                                   int lut_type) {
  record_ = record;
  space_ = space;
  lut_type_ = lut_type;
  // Dropped before loading, so that a failed load leaves no profile at all rather than the
  // previous one under the new record.
  film_profile_.reset();
  try {
    film_profile_ = impl::film_profile_cache::instance().get(
        get_command_queue(), record_.profile.get_storage_path(),
        record_.profile.get_cache_dir_path(), profile_payload_key(), space_, lut_type_);
  } catch (const texture::memory_exception&) {
    // Memory failures go on to the caller, unlike the exceptions handled below, which are logged
    // and leave the kernel without a profile.
    throw;
  } catch (const std::exception& error) {
    log(1, " **********  FilmBaseProfileKernel::update: %s", error.what());
  }
}

// One missing table rules the profile out, since setup binds the three of them.
bool FilmBaseProfileKernel::usable(const FilmProfile* profile) {
  return slot_texture(profile, 0) && slot_texture(profile, 1) && slot_texture(profile, 2);
}

FilmBaseProfileKernel::Args FilmBaseProfileKernel::args(const states::FilmProfile& record,
                                                        const FilmProfile* profile) {
  // The strength depends on both the switch and the impact, and the scale below is derived from
  // it, so the two values stay matched.
  const float strength =
      vntr_film_profile_strength(record.compression_enabled, RangedValue::map(record.compression_impact));
  // The values are assigned by position and must keep the order of the Args fields.
  return {slot_texture(profile, 0),
          slot_texture(profile, 1),
          slot_texture(profile, 2),
          RangedValue::map(record.opacity),
          record.iso_index,
          vntr_film_profile_mixing_opacity(record.iso_index),
          strength,
          vntr_film_profile_scale(strength),
          record.compensate_paper};
}

void FilmBaseProfileKernel::run(const Texture& target) {
  if (usable(film_profile_.get())) {
    Kernel::run(target);
    return;
  }
  // Writes to the given target, which need not be the kernel's own destination, so the chain still
  // gets a picture when the profile is unusable.
  PassKernel(get_command_queue(), get_source(), target, get_wait_completed()).process();
}

void FilmBaseProfileKernel::setup(CommandEncoder& encoder) {
  const Args a = args(record_, film_profile_.get());
  ArgList(encoder, 2)
      .texture(a.under)
      .texture(a.normal)
      .texture(a.over)
      .f32(a.opacity)
      .f32(a.iso_index)
      .f32(a.mixing_opacity)
      .f32(a.compression_strength)
      .f32(a.compression_scale)
      .flag(a.compensate_paper);
}

std::vector<Texture> FilmBaseProfileKernel::get_extra_inputs() const {
  // The plain pass in run reads no tables, so none are reported then.
  if (!usable(film_profile_.get())) return {};
  const FilmProfile* profile = film_profile_.get();
  return {slot_texture(profile, 0), slot_texture(profile, 1), slot_texture(profile, 2)};
}

FilmProfileKernel::FilmProfileKernel(QueueHandle queue, const State& state, Texture source,
                                     Texture destination, bool wait_completed,
                                     std::string library_path)
    : FilmBaseProfileKernel(queue, state.film, state.input.space, kLut3D, std::move(source),
                            std::move(destination), wait_completed, std::move(library_path)) {}

void FilmProfileKernel::update(const State& state) {
  FilmBaseProfileKernel::update(state.film, state.input.space, kLut3D);
}

FilmPrintProfileKernel::FilmPrintProfileKernel(QueueHandle queue, const State& state,
                                               Texture source, Texture destination,
                                               bool wait_completed, std::string library_path)
    : FilmBaseProfileKernel(queue, state.print_options.print_media, state.input.space, kLut3D,
                            std::move(source), std::move(destination), wait_completed,
                            std::move(library_path)) {
  // The base constructor was given the print media as recorded; this second update replaces that
  // record with the one whose compression is off.
  update(state);
}

void FilmPrintProfileKernel::update(const State& state) {
  FilmBaseProfileKernel::update(print_media(state), state.input.space, kLut3D);
}

// Works on a copy, so the state keeps its own compression setting. With the flag cleared, args
// passes false to the strength calculation.
states::FilmProfile FilmPrintProfileKernel::print_media(const State& state) {
  states::FilmProfile media = state.print_options.print_media;
  media.compression_enabled = false;
  return media;
}

FilmNormalizeKernel::FilmNormalizeKernel(QueueHandle queue, Texture source, Texture destination,
                                         bool direction, bool wait_completed,
                                         std::string library_path)
    : Kernel(queue, kName, std::move(source), std::move(destination), wait_completed,
             std::move(library_path)),
      direction_(direction) {}

FilmNormalizeKernel::~FilmNormalizeKernel() = default;

// Binds the direction as argument 2, the only one besides the textures.
void FilmNormalizeKernel::setup(CommandEncoder& encoder) {
  ArgList(encoder, 2).flag(args(direction_).direction);
}

}  // namespace vantrell
