/*
 * Supplies the film side of the profile cache: the base class looks up, reads and stores, and
 * build turns the document it has read into a 3D LUT profile.
 */
#include "profiles/film_profile_cache.h"

#include "common/log.h"

namespace vantrell::impl {

film_profile_cache::film_profile_cache(Reader reader) : profile_cache(std::move(reader), "Film") {}

film_profile_cache& film_profile_cache::instance() {
  static film_profile_cache cache;
  return cache;
}

// Called by get with the cache's lock held. The lock is not recursive, so nothing here may call
// get or clear on the same cache.
std::shared_ptr<FilmProfile> film_profile_cache::build(
    QueueHandle queue, const film::MlutDocument& document, const StreamSpace& space,
    std::int32_t profile_kind, const std::string& path, const std::string& cache_dir) const {
  log(1, " **********  Film Profile Cache load: %s: %s from cache dir: %s",
      film::get_mlut_property<std::string>(document, "nsid").c_str(), path.c_str(),
      cache_dir.c_str());
  auto profile = std::make_shared<FilmProfile>(queue, kLut3D, space, profile_kind);
  if (Error error = profile->load(document)) {
    log(1, " **********  Film Profile Cache error: %s", error.message().c_str());
    return {};
  }
  return profile;
}

}  // namespace vantrell::impl
