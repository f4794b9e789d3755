#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "profiles/profile_payload_key.h"
#include "src/profile_files/writer/lut_image.h"
#include "src/profile_files/writer/profile_writer.h"
#include "state/film.h"
#include "state/state.h"
#include "tests/support/temp_folder.h"

namespace vantrell::fixtures {

using Rgb = std::array<float, 3>;

// A level-2 cube (4³ entries) whose entry at colour c is f(c).
inline profile_writer::LutCube cube_of(const std::function<Rgb(const Rgb&)>& f) {
  profile_writer::LutCube cube = profile_writer::identity_cube(2);
  for (auto& entry : cube.entries) entry = f(entry);
  return cube;
}

inline profile_writer::LutCube constant_cube(float v) {
  return cube_of([v](const Rgb&) { return Rgb{v, v, v}; });
}

// Film (and camera) profile files in a folder of their own, written with the profile-file writer under a
// key generated for the fixture, which it makes the process's payload key.
class FilmProfileFiles {
 public:
  FilmProfileFiles() : key_(32) {
    std::random_device random;
    for (auto& byte : key_) byte = static_cast<std::uint8_t>(random());
    set_profile_payload_key(key_);
    std::filesystem::create_directory(folder_ / "cache");
  }
  ~FilmProfileFiles() { set_profile_payload_key({}); }

  // A film record whose profile is a new file of the cubes, in order, sealed under `key`
  // (the fixture's when empty).
  states::FilmProfile record(const std::string& name,
                             const std::vector<profile_writer::LutCube>& cubes,
                             Bytes key = {}) const {
    std::vector<Bytes> images;
    for (const auto& cube : cubes) images.push_back(profile_writer::encode_lut_image(cube));
    profile_writer::write_profile_file(
        folder_ / (name + ".mlut"),
        profile_writer::make_mlut_bytes({{"nsid", name}}, images, key.empty() ? key_ : key));
    return reference(name);
  }

  // A film record whose profile reference names `name`.mlut in the folder, which may not
  // exist.
  states::FilmProfile reference(const std::string& name) const {
    states::FilmProfile film;
    film.profile.set_file(name, "/" + name + ".mlut");
    film.profile.set_storage_dir_path(folder_.path());
    film.profile.set_cache_dir_path(folder_ / "cache");
    return film;
  }

  // Writes `name` in the folder, a camera profile file of the cube sealed under the fixture's
  // key, and names it in the state's camera record.
  void camera(State& state, const std::string& name, const profile_writer::LutCube& cube) const {
    profile_writer::write_profile_file(
        folder_ / name, profile_writer::make_clut_bytes(
                            {{"nsid", name}}, profile_writer::encode_lut_image(cube), key_));
    state.input.camera.profile.set_storage_dir_path(folder_.path() + "/");
    state.input.camera.profile.local_path = name;
  }

  // The under-, normal- and over-exposed cubes of constant 0.1, 0.5 and 0.9.
  static std::vector<profile_writer::LutCube> constant_cubes() {
    return {constant_cube(0.1f), constant_cube(0.5f), constant_cube(0.9f)};
  }

  const Bytes& key() const { return key_; }

 private:
  testing::TempFolder folder_;
  Bytes key_;
};

}  // namespace vantrell::fixtures
