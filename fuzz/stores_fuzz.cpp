// The camera (mode 0) and film (mode 1) stores opened writable on the bytes as their database
// file. A write gives 0, 604 (read-only or damaged store) or 400; after a write that succeeded
// the record reads back exactly as written. Reads give a record, 602, 604 (a row that is not a
// record) or 400, and lists never fail the process.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_target.h"
#include "src/camera/profile_storage.h"
#include "src/film/profile_storage.h"

namespace vantrell::fuzz {
namespace {

VANTRELL_FUZZ_TARGET(stores);

bool write_code(const Error& error) {
  return !error || error.value() == 604 || error.value() == 400;
}

// A record passes whatever it holds, since the rows come from arbitrary bytes; only the code of a
// failed read is checked.
template <typename Record>
void check_read(const nonstd::expected<Record, Error>& read) {
  if (read) return;
  const int code = read.error().value();
  FUZZ_CHECK(code == 602 || code == 604 || code == 400, read.error().message());
}

// Built anew for the write and for the comparison, so its values must stay fixed: a varying one
// would make check_camera report a difference.
camera::ProfileInfo camera_profile() {
  camera::ProfileInfo p;
  p.id = "fuzz-camera";
  p.caption = "Fuzz";
  p.vendor_id = "arri";
  p.model_id = "alexa";
  p.revision = 3;
  p.is_published = true;
  return p;
}

common::profile::ProfileInfo film_profile() {
  common::profile::ProfileInfo p;
  p.id = "fuzz-film";
  p.revision = 2;
  p.datetime = 1700000000;
  p.is_published = true;
  return p;
}

void check_camera(const std::string& path) {
  platform::camera::ProfileStorage store(path, {false, true});
  for (const auto& id : store.get_profiles()) check_read(store.get_profile(id, -1));
  // The models are dropped here, as are the profiles below: these calls only have to return
  // without crashing or throwing.
  for (const auto& vendor : store.get_vendors()) store.get_models(vendor.id);
  store.get_model_profiles("arri", "alexa", -1);
  camera::References references;
  references.vendors.resize(1);
  references.vendors[0].id = "arri";
  FUZZ_CHECK(write_code(store.update_references(references)), "update_references");
  const Error written = store.update_profile(camera_profile());
  FUZZ_CHECK(write_code(written), written.message());
  // A refused write is a valid outcome on a damaged store, so the read back is compared only after
  // a write that gave 0.
  if (!written) {
    const auto read = store.get_profile(camera_profile().id, -1);
    FUZZ_CHECK(read && *read == camera_profile(), "a written profile reads back different");
  }
}

void check_film(const std::string& path) {
  platform::film::ProfileStorage store(path, "film", {false, true});
  for (const auto& id : store.get_profiles()) {
    check_read(store.get_profile(id, -1));
    store.get_profile_index(id);
  }
  const Error written = store.update_profile(film_profile(), true);
  FUZZ_CHECK(write_code(written), written.message());
  if (!written) {
    const auto read = store.get_profile(film_profile().id, -1);
    FUZZ_CHECK(read && *read == film_profile(), "a written profile reads back different");
  }
}

void stores_one(Input input) {
  if (input.empty()) return;
  const std::string path = scratch_folder() + "/store.db";
  // SQLite keeps its write-ahead log and shared memory beside the database under these suffixes.
  // Ones left from the previous input could be applied to the new bytes and make the result depend
  // on the order of inputs, so they go before the file is written.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  write_scratch("store.db", input.subspan(1));
  if (input[0] % 2 == 0) check_camera(path);
  else check_film(path);
}

std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Seeds stores_seeds() {
  // The seed names differ from store.db, which stores_one deletes and rewrites for each input.
  const std::string camera_path = scratch_folder() + "/seed-camera.db";
  const std::string film_path = scratch_folder() + "/seed-film.db";
  {
    // The inner scope destroys both stores before file_bytes reads their files, so the seeds
    // include whatever the destructors still write there.
    platform::camera::ProfileStorage camera(camera_path, {false, true});
    camera::References references;
    references.vendors.resize(2);
    references.vendors[0].id = "arri";
    references.vendors[1].id = "sony";
    camera.update_references(references);
    camera.update_profile(camera_profile());
    platform::film::ProfileStorage film(film_path, "film", {false, true});
    film.update_profile(film_profile());
  }
  return {bytes_of(file_bytes(camera_path), 0), bytes_of(file_bytes(film_path), 1)};
}

}  // namespace
}  // namespace vantrell::fuzz
