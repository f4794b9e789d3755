#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/film/profile_storage.h"

namespace vantrell::ofx {

// The value and label of the film choice while the store lists nothing.
inline constexpr const char* kFilmPlaceholder = "update_profiles";
inline constexpr const char* kFilmPlaceholderLabel = "Update Profiles";
// The film a fresh instance takes once the store holds it.
inline constexpr const char* kDefaultFilm = "kodak-vision3-250d";

// One option of a string-valued choice.
struct ChoiceOption {
  std::string id;
  std::string label;
  friend bool operator==(const ChoiceOption&, const ChoiceOption&) = default;
};

// The film choice as the store gives it: whether it lists any profile, and each listed
// profile it returns (id, caption) in its order; a listed id it cannot return is left out.
struct FilmOptions {
  bool listed = false;
  std::vector<ChoiceOption> options;
};
FilmOptions read_film_options(platform::film::ProfileStorage& store);

// The stored id of the default film, empty while the store cannot return it.
std::string find_default_film(platform::film::ProfileStorage& store);

// The value the choice takes for its current `value`: the stored id of that profile (of
// `default_id` for an empty value or the placeholder) when the store returns it and lists
// it; nothing, so the value stays, otherwise.
std::optional<std::string> kept_film(platform::film::ProfileStorage& store, const std::string& value,
                                     const std::string& default_id);

}  // namespace vantrell::ofx
