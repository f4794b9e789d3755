#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "gpu/kernel.h"
#include "gpu/kernels/pass_kernel.h"
#include "profiles/film_profile.h"
#include "state/film.h"
#include "state/state.h"
#include "state/stream_space.h"

namespace vantrell {

// A measured film or print stock from a film profile: the under-, normally and over-exposed
// response tables blended by the record's exposure index ("kernel_vantrell_film_profile"),
// four pixels along a row per work item. Without a loaded profile holding those three tables
// it copies the source.
class FilmBaseProfileKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_film_profile";
  // The copy that runs when no usable profile is loaded.
  static constexpr const char* kFallbackName = PassKernel::kName;

  // Arguments 2 to 10.
  struct Args {
    Texture under, normal, over;
    float opacity;
    float iso_index;
    float mixing_opacity;
    float compression_strength;  // 0 when compression is off
    float compression_scale;     // vntr_film_profile_scale of the strength
    bool compensate_paper;
  };

  FilmBaseProfileKernel(QueueHandle queue, const states::FilmProfile& record,
                        const StreamSpace& space, int lut_type, Texture source,
                        Texture destination, bool wait_completed = kDefaultWaitCompleted,
                        std::string library_path = kDefaultLibraryPath);
  ~FilmBaseProfileKernel() override;

  // Copies the record and the space and looks the profile up again in the film profile
  // cache; a profile that cannot be had leaves the kernel without one. GPU memory
  // exhaustion is the only failure that passes.
  void update(const states::FilmProfile& record, const StreamSpace& space, int lut_type);

  void setup(CommandEncoder& encoder) override;
  std::vector<Texture> get_extra_inputs() const override;
  bool requires_textures() const override { return true; }
  int pixels_per_work_item() const override { return 4; }

  // The argument values for a record and a profile (which may be empty).
  static Args args(const states::FilmProfile& record, const FilmProfile* profile);
  // Whether the profile holds the three tables the step reads.
  static bool usable(const FilmProfile* profile);

  const std::shared_ptr<FilmProfile>& get_film_profile() const { return film_profile_; }

 protected:
  // Applies the tables, or copies the source when the profile is missing or has fewer than
  // three tables.
  void run(const Texture& target) override;

 private:
  states::FilmProfile record_;
  StreamSpace space_;
  int lut_type_ = kLut3D;
  std::shared_ptr<FilmProfile> film_profile_;
};

// The negative film of the state's `film` record.
class FilmProfileKernel : public FilmBaseProfileKernel {
 public:
  FilmProfileKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                    bool wait_completed = kDefaultWaitCompleted,
                    std::string library_path = kDefaultLibraryPath);
  void update(const State& state);
  using FilmBaseProfileKernel::update;
};

// The print medium of the state's print options, always without compression.
class FilmPrintProfileKernel : public FilmBaseProfileKernel {
 public:
  FilmPrintProfileKernel(QueueHandle queue, const State& state, Texture source,
                         Texture destination, bool wait_completed = kDefaultWaitCompleted,
                         std::string library_path = kDefaultLibraryPath);
  void update(const State& state);
  using FilmBaseProfileKernel::update;

  // The print medium record as the step reads it: compression switched off.
  static states::FilmProfile print_media(const State& state);
};

// Re-encodes each channel between the Rec.709 and the sRGB curve
// ("kernel_vantrell_clut_normalize"): direction false decodes with the Rec.709 curve and
// encodes with the sRGB one, true encodes with the Rec.709 curve and decodes with the sRGB
// one. Eight pixels along a row per work item.
class FilmNormalizeKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_vantrell_clut_normalize";

  // Argument 2.
  struct Args {
    bool direction;
  };

  FilmNormalizeKernel(QueueHandle queue, Texture source, Texture destination, bool direction,
                      bool wait_completed = kDefaultWaitCompleted,
                      std::string library_path = kDefaultLibraryPath);
  ~FilmNormalizeKernel() override;

  void setup(CommandEncoder& encoder) override;
  int pixels_per_work_item() const override { return 8; }
  static Args args(bool direction) { return {direction}; }

 private:
  bool direction_;
};

}  // namespace vantrell
