/*
 * Loads a tool's preset lists from JSON files in the plug-in bundle, one file per film type, and
 * hands out the list that has no film type. The first request for a record type reads all its
 * files into a repository, which is then kept for the life of the process. Parsing runs through
 * the cereal load functions at the top, which keep whatever was read before a failure. A missing
 * or broken file becomes a log line instead of an exception, and the other files are still tried.
 * The templates are defined here, so the macro at the end instantiates them for each record.
 */
#include "ofx/contexts/tool_profiles.h"

#include <array>
#include <exception>
#include <sstream>
#include <utility>

#include <cereal/archives/json.hpp>
#include <cereal/types/string.hpp>

#include "common/error_text.h"
#include "common/log.h"
#include "common/regular_file.h"
#include "ofx/bundle_paths.h"
#include "state/json_text.h"

namespace vantrell::states::detail {
namespace {

// The "profiles" array read item by item, so a failure keeps the items read before it.
template <class Item>
struct ItemsReader {
  // Refers to the list's own vector, so items already added survive an exception that ends the
  // load.
  std::vector<Item>& items;

  void load(InputArchive& ar) {
    cereal::size_type count = 0;
    ar(cereal::make_size_tag(count));
    for (cereal::size_type i = 0; i < count; ++i) {
      Item item;
      ar(item);
      // Added only after the whole item is read. If the second of three items fails, the vector
      // holds just the first.
      items.push_back(std::move(item));
    }
  }
};

}  // namespace

template <class Record>
void ProfileItem<Record>::load(InputArchive& ar, std::uint32_t) {
  ar(make_nvp("name", name), make_nvp("id", id), make_nvp("profile", profile));
}

// The four leading fields are read outside the try block, so a failure in one of them means no
// profiles are read at all.
template <class Item, const char* Name, const char* Group>
void ProfileList<Item, Name, Group>::load(InputArchive& ar, std::uint32_t) {
  ar(make_nvp("name", name), make_nvp("group_name", group_name), make_nvp("revision", revision),
     make_nvp("default_id", default_id));
  const auto map_ids = [this] {
    id_map.clear();
    // emplace leaves an existing key alone, so the first of several equal ids wins: "a", "b", "a"
    // maps "a" to 0 and "b" to 1. The key is a hash, so lookups do not depend on the id's text
    // being stored here.
    for (std::size_t i = 0; i < profiles.size(); ++i) id_map.emplace(fnv1a64(profiles[i].id), i);
  };
  try {
    ItemsReader<Item> reader{profiles};
    ar(make_nvp("profiles", reader));
  } catch (...) {
    // The ids of the items read so far are mapped before rethrowing, so a partial list can still
    // be searched while the caller learns of the error.
    map_ids();
    throw;
  }
  map_ids();
}

}  // namespace vantrell::states::detail

namespace vantrell::ofx {
namespace {

struct FilmType {
  std::int32_t type;
  const char* word;
};

// Type -1 stands for no film type and adds no word to the file name.
constexpr std::array<FilmType, 3> kFilmTypes{{{-1, ""}, {0, "cinematic"}, {1, "photo"}}};

template <class List>
std::string index_path(const std::string& profiles_folder, const FilmType& film) {
  std::string file = "index_";
  // Type 0 gives "index_cinematic_" and type -1 plain "index_", each followed by the group word
  // and ".json".
  if (film.type != -1) file += std::string(film.word) + "_";
  return profiles_folder + "/" + List::tool_name + "/" + file + List::group_word + ".json";
}

// Reads the group word's member of the text into `list`; Error 400 with the exception's text.
template <class List>
Error read_list(const std::string& text, List& list) {
  try {
    std::istringstream in(states::safe_json_text(text));
    states::InputArchive ar(in);
    ar(cereal::make_nvp(List::group_word, list));
  } catch (const std::exception& e) {
    return Error(400, e.what());
  }
  // A default Error tests as false, which the caller takes as success.
  return {};
}

}  // namespace

template <class List>
ToolProfileRepository<List> read_tool_profiles(const std::string& profiles_folder) {
  ToolProfileRepository<List> repo;
  // Logs the line before moving it into the repository, as the move empties it.
  const auto note = [&repo](std::string line) {
    log(1, "%s", line.c_str());
    repo.log.push_back(std::move(line));
  };
  for (const FilmType& film : kFilmTypes) {
    const std::string path = index_path<List>(profiles_folder, film);
    // The try block sits inside the loop, so an exception costs one film type and not the rest.
    try {
      const auto text = read_regular_file(path);
      if (!text) {
        note("Tool profile " + path + " has not been found");
        continue;
      }
      auto list = std::make_shared<List>();
      // There is no `continue` here: after a parse error the list is still stored with the items
      // read before it, possibly none.
      if (const Error error = read_list(*text, *list)) {
        note("Tool profile " + path + " could not be read: " + error.message());
      }
      repo.lists[film.type] = std::move(list);
    } catch (const std::exception& e) {
      note("Tool profile " + path + ": " + e.what());
    }
  }
  return repo;
}

// Fails only when no list was stored under -1, that is, when its file was not found or reading it
// threw. A partly read or empty list counts as success.
template <class List>
nonstd::expected<std::shared_ptr<const List>, Error> list_without_film_type(const ToolProfileRepository<List>& repo) {
  const auto at = repo.lists.find(-1);
  if (at == repo.lists.end()) {
    return nonstd::make_unexpected(
        Error(602, error_message("Could not find profile repository: %s", List::group_word)));
  }
  return at->second;
}

template <class Record>
ToolProfileRepository<ProfileListOf<Record>> load_tool_profile_repository() {
  return read_tool_profiles<ProfileListOf<Record>>(get_default_bundle_path() + "/Contents/Resources/profiles");
}

template <class Record>
nonstd::expected<std::shared_ptr<const ProfileListOf<Record>>, Error> get_tool_profile_list() {
  // Initialised once per record type, and safely if several threads call at once. Failures are
  // kept too, so a file added later is not seen until the process restarts.
  static const ToolProfileRepository<ProfileListOf<Record>> repo = load_tool_profile_repository<Record>();
  return list_without_film_type(repo);
}

}  // namespace vantrell::ofx

// A record without a line below has no instantiation here, so using its list elsewhere fails at
// link time. The macro opens a namespace itself and must be used at global scope.
#define VANTRELL_TOOL_PROFILES(Record, Name, Group)                                                            \
  template struct vantrell::states::detail::ProfileItem<vantrell::states::Record>;                             \
  template struct vantrell::states::detail::ProfileList<                                                       \
      vantrell::states::detail::ProfileItem<vantrell::states::Record>, vantrell::states::Name,                 \
      vantrell::states::Group>;                                                                                \
  namespace vantrell::ofx {                                                                                    \
  template ToolProfileRepository<ProfileListOf<states::Record>> read_tool_profiles(const std::string&);        \
  template nonstd::expected<std::shared_ptr<const ProfileListOf<states::Record>>, Error>                       \
  list_without_film_type(const ToolProfileRepository<ProfileListOf<states::Record>>&);                         \
  template ToolProfileRepository<ProfileListOf<states::Record>> load_tool_profile_repository<states::Record>(); \
  template nonstd::expected<std::shared_ptr<const ProfileListOf<states::Record>>, Error>                       \
  get_tool_profile_list<states::Record>();                                                                     \
  }

VANTRELL_TOOL_PROFILES(Bloom, BloomProfileName, BloomProfileGroup)
VANTRELL_TOOL_PROFILES(FilmBreath, FilmBreathProfileName, FilmBreathProfileGroup)
VANTRELL_TOOL_PROFILES(FilmDamage, FilmDamageProfileName, FilmDamageProfileGroup)
VANTRELL_TOOL_PROFILES(GateWeave, GateWeaveProfileName, GateWeaveProfileGroup)
VANTRELL_TOOL_PROFILES(Grain, GrainProfileName, GrainProfileGroup)
VANTRELL_TOOL_PROFILES(Halation, HalationProfileName, HalationProfileGroup)

#undef VANTRELL_TOOL_PROFILES
