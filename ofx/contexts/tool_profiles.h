#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/expected.h"
#include "common/hash.h"
#include "state/state.h"

// The ready-made presets of six tools, read once per process from the bundle's index files
// "profiles/<tool>/index_[cinematic_|photo_]<group>.json".

namespace vantrell::states {

inline constexpr char BloomProfileName[] = "bloom";
inline constexpr char BloomProfileGroup[] = "film";
inline constexpr char FilmBreathProfileName[] = "film_breath";
inline constexpr char FilmBreathProfileGroup[] = "film";
inline constexpr char FilmDamageProfileName[] = "damage";
inline constexpr char FilmDamageProfileGroup[] = "dirt";
inline constexpr char GateWeaveProfileName[] = "gate_weave";
inline constexpr char GateWeaveProfileGroup[] = "film";
inline constexpr char GrainProfileName[] = "grain";
inline constexpr char GrainProfileGroup[] = "film";
inline constexpr char HalationProfileName[] = "halation";
inline constexpr char HalationProfileGroup[] = "film";

namespace detail {

// One preset: the caption the choice shows, its id and the tool's record.
template <class Record>
struct ProfileItem {
  std::string name;
  std::string id;
  Record profile{};

  void load(InputArchive& ar, std::uint32_t version);
};

// One index file's presets, in file order, with the id map: FNV-1a of an id to the position of
// the first item with that id.
template <class Item, const char* Name, const char* Group>
struct ProfileList {
  using item_type = Item;
  static constexpr const char* tool_name = Name;
  static constexpr const char* group_word = Group;

  std::int32_t revision = 1;
  std::string name = Name;
  std::string group_name = Group;
  std::string default_id;
  std::vector<Item> profiles;
  std::map<std::uint64_t, std::size_t> id_map;

  // A failure inside "profiles" keeps the items read completely, mapped, and passes on.
  void load(InputArchive& ar, std::uint32_t version);
};

}  // namespace detail

template <class Record, const char* Name, const char* Group>
using ToolProfileList = detail::ProfileList<detail::ProfileItem<Record>, Name, Group>;

using BloomProfileList = ToolProfileList<Bloom, BloomProfileName, BloomProfileGroup>;
using FilmBreathProfileList = ToolProfileList<FilmBreath, FilmBreathProfileName, FilmBreathProfileGroup>;
using FilmDamageProfileList = ToolProfileList<FilmDamage, FilmDamageProfileName, FilmDamageProfileGroup>;
using GateWeaveProfileList = ToolProfileList<GateWeave, GateWeaveProfileName, GateWeaveProfileGroup>;
using GrainProfileList = ToolProfileList<Grain, GrainProfileName, GrainProfileGroup>;
using HalationProfileList = ToolProfileList<Halation, HalationProfileName, HalationProfileGroup>;

}  // namespace vantrell::states

namespace vantrell::ofx {

// The list type of the tool whose record is `Record`, by overload.
states::BloomProfileList list_type_of(const states::Bloom*);
states::FilmBreathProfileList list_type_of(const states::FilmBreath*);
states::FilmDamageProfileList list_type_of(const states::FilmDamage*);
states::GateWeaveProfileList list_type_of(const states::GateWeave*);
states::GrainProfileList list_type_of(const states::Grain*);
states::HalationProfileList list_type_of(const states::Halation*);

template <class Record>
using ProfileListOf = decltype(list_type_of(static_cast<const Record*>(nullptr)));

// A tool's lists by film type (-1 none, 0 cinematic, 1 photo), each read-only and shared, and
// the lines logged while they were read.
template <class List>
struct ToolProfileRepository {
  std::map<std::int32_t, std::shared_ptr<const List>> lists;
  std::vector<std::string> log;
};

// Reads the tool's three index files under `profiles_folder`. A file that does not open gets no
// list; a file that fails to read keeps the list as far as it was read.
template <class List>
ToolProfileRepository<List> read_tool_profiles(const std::string& profiles_folder);

// The list of film type -1, or Error 602 "Could not find profile repository: <group>".
template <class List>
nonstd::expected<std::shared_ptr<const List>, Error> list_without_film_type(const ToolProfileRepository<List>& repo);

// The tool's repository from "<bundle>/Contents/Resources/profiles".
template <class Record>
ToolProfileRepository<ProfileListOf<Record>> load_tool_profile_repository();

// The list of film type -1 of the tool's process-wide repository, built on first use and then
// only read: every caller shares it.
template <class Record>
nonstd::expected<std::shared_ptr<const ProfileListOf<Record>>, Error> get_tool_profile_list();

// The item the id map gives for `id`, or Error 602 with an empty message.
template <class List>
nonstd::expected<const typename List::item_type*, Error> find_tool_profile(const List& list, std::string_view id) {
  const auto at = list.id_map.find(fnv1a64(id));
  if (at == list.id_map.end()) return nonstd::make_unexpected(Error(602, ""));
  return &list.profiles[at->second];
}

}  // namespace vantrell::ofx

CEREAL_CLASS_VERSION(vantrell::states::BloomProfileList, 1)
CEREAL_CLASS_VERSION(vantrell::states::FilmBreathProfileList, 1)
CEREAL_CLASS_VERSION(vantrell::states::FilmDamageProfileList, 3)
CEREAL_CLASS_VERSION(vantrell::states::GateWeaveProfileList, 1)
CEREAL_CLASS_VERSION(vantrell::states::GrainProfileList, 1)
CEREAL_CLASS_VERSION(vantrell::states::HalationProfileList, 1)
CEREAL_CLASS_VERSION(vantrell::states::detail::ProfileItem<vantrell::states::Bloom>, 1)
CEREAL_CLASS_VERSION(vantrell::states::detail::ProfileItem<vantrell::states::FilmBreath>, 1)
CEREAL_CLASS_VERSION(vantrell::states::detail::ProfileItem<vantrell::states::FilmDamage>, 3)
CEREAL_CLASS_VERSION(vantrell::states::detail::ProfileItem<vantrell::states::GateWeave>, 1)
CEREAL_CLASS_VERSION(vantrell::states::detail::ProfileItem<vantrell::states::Grain>, 1)
CEREAL_CLASS_VERSION(vantrell::states::detail::ProfileItem<vantrell::states::Halation>, 1)
