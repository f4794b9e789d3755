/*
 * Answers three questions about the film store for the film choice: what to list, which id is the
 * default, and which value survives a rebuild.
 */
#include "ofx/contexts/film_profile_list.h"

namespace vantrell::ofx {

FilmOptions read_film_options(platform::film::ProfileStorage& store) {
  FilmOptions read;
  const std::vector<std::string> ids = store.get_profiles();
  // Taken from the ids, not the options: with two ids and no returned profile, listed is true
  // while options stays empty.
  read.listed = !ids.empty();
  for (const std::string& id : ids) {
    if (auto profile = store.get_profile(id, -1)) read.options.push_back({profile->id, profile->caption});
  }
  return read;
}

std::string find_default_film(platform::film::ProfileStorage& store) {
  auto profile = store.get_profile(kDefaultFilm, -1);
  return profile ? profile->id : std::string();
}

std::optional<std::string> kept_film(platform::film::ProfileStorage& store, const std::string& value,
                                     const std::string& default_id) {
  const std::string& wanted = value.empty() || value == kFilmPlaceholder ? default_id : value;
  auto profile = store.get_profile(wanted, -1);
  if (!profile || store.get_profile_index(profile->id) < 0) return std::nullopt;
  return profile->id;
}

}  // namespace vantrell::ofx
