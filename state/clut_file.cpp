/*
 * Assigns, refills and writes a LUT file reference while keeping id_hash in step with the id. Both
 * assignments and set_file recompute the hash from the id they have just stored. save works out
 * the path hashes on the spot, since the struct has no fields for them.
 */
#include "state/clut_file.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/string.hpp>

#include "common/hash.h"

namespace vantrell::states {

CLutFile& CLutFile::operator=(const CLutFile& other) {
  if (this != &other) {
    id = other.id;
    is_exist = other.is_exist;
    normalize = other.normalize;
    id_hash = fnv1a64(id);
    local_path = other.local_path;
    cache_dir_path = other.cache_dir_path;
    storage_dir_path = other.storage_dir_path;
  }
  return *this;
}

CLutFile& CLutFile::operator=(CLutFile&& other) noexcept {
  // A self-move could leave the strings with unspecified contents, so it is skipped.
  if (this != &other) {
    id = std::move(other.id);
    is_exist = other.is_exist;
    normalize = other.normalize;
    // Taken from this object's id, because other.id has been moved from.
    id_hash = fnv1a64(id);
    local_path = std::move(other.local_path);
    cache_dir_path = std::move(other.cache_dir_path);
    storage_dir_path = std::move(other.storage_dir_path);
  }
  return *this;
}

void CLutFile::set_file(std::string file_id, std::string path) {
  id = std::move(file_id);
  id_hash = fnv1a64(id);
  local_path = std::move(path);
}

void CLutFile::save(OutputArchive& ar) const {
  const std::uint64_t path_hash = fnv1a64(local_path);
  const std::uint64_t cache_dir_hash = fnv1a64(cache_dir_path);
  const std::uint64_t storage_dir_hash = fnv1a64(storage_dir_path);
  // The id_hash written is the stored one: a default reference writes the all-ones value, while
  // its empty paths get the hash of the empty text.
  ar(cereal::make_nvp("id", id), cereal::make_nvp("is_exist", is_exist),
     cereal::make_nvp("normalize", normalize), cereal::make_nvp("id_hash", id_hash),
     cereal::make_nvp("local_path", local_path), cereal::make_nvp("cache_dir_path", cache_dir_path),
     cereal::make_nvp("storage_dir_path", storage_dir_path), cereal::make_nvp("path_hash", path_hash),
     cereal::make_nvp("cache_dir_hash", cache_dir_hash),
     cereal::make_nvp("storage_dir_hash", storage_dir_hash));
}

}  // namespace vantrell::states
