#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "profiles/profile_payload_key.h"
#include "src/profile_files/writer/lut_image.h"
#include "src/profile_files/writer/profile_writer.h"
#include "state/state.h"

namespace vantrell::bench {

// A State whose camera profile holds a 64³ table and whose film profile three, written once
// by the profile writer into a new folder under a key made for the run.
inline const State& profile_state() {
  static const State state = [] {
    constexpr std::uint32_t level = 8;  // 64³ entries
    char pattern[] = "/tmp/vantrell-bench-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    std::filesystem::create_directory(folder + "/cache");
    const Bytes key(32, 0x5a);
    set_profile_payload_key(key);
    std::vector<Bytes> images;
    for (float gain : {0.8f, 1.0f, 1.2f}) {
      auto cube = profile_writer::identity_cube(level);
      for (auto& entry : cube.entries) entry = {entry[0] * gain, entry[1], entry[2] / gain};
      images.push_back(profile_writer::encode_lut_image(cube));
    }
    profile_writer::write_profile_file(folder + "/film.mlut",
                                       profile_writer::make_mlut_bytes({{"nsid", "film"}}, images, key));
    profile_writer::write_profile_file(folder + "/camera.clut",
                                       profile_writer::make_clut_bytes({{"nsid", "camera"}}, images[0], key));
    State made;
    for (auto* file : {&made.film.profile, &made.input.camera.profile}) {
      file->set_storage_dir_path(folder);
      file->set_cache_dir_path(folder + "/cache");
    }
    made.film.profile.set_file("film", "/film.mlut");
    made.input.camera.profile.set_file("camera", "/camera.clut");
    made.film.iso_index = 0.4f;
    made.film.compensate_paper = true;
    return made;
  }();
  return state;
}

// `state` with the film and camera profile files of the run.
inline State with_film(State state) {
  state.film = profile_state().film;
  state.input.camera.profile = profile_state().input.camera.profile;
  return state;
}

}  // namespace vantrell::bench
