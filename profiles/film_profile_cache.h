#pragma once

#include "profiles/film_profile.h"
#include "profiles/profile_cache.h"
#include "src/profile_files/mlut_reader.h"

namespace vantrell::impl {

// The film profile cache, for film and print profiles. Profiles are converted to 3D LUTs; a
// profile whose load fails is not kept, so the next get reads the file again.
class film_profile_cache final : public profile_cache<FilmProfile, film::MlutDocument> {
 public:
  explicit film_profile_cache(Reader reader = film::read_mlut_file);

  // The process-wide cache, made on first use.
  static film_profile_cache& instance();

 protected:
  std::shared_ptr<FilmProfile> build(QueueHandle queue, const film::MlutDocument& document,
                                     const StreamSpace& space, std::int32_t profile_kind,
                                     const std::string& path,
                                     const std::string& cache_dir) const override;
};

}  // namespace vantrell::impl
