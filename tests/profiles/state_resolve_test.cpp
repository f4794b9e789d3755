// Profile resolution of the State against a container in a temporary folder.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/hash.h"
#include "profiles/print_profile_list.h"
#include "state/state.h"
#include "tests/profiles/container_fixture.h"

namespace vantrell {
namespace {

class StateResolveTest : public testing::ContainerTest {
 protected:
  // The entries differ on purpose: film-missing and print-stored are listed but get no file, and
  // the second ".." in the path of film-escape climbs above the storage root. The print list is
  // reloaded last, so that it picks up print-stored.
  void SetUp() override {
    ContainerTest::SetUp();
    add_film("film-present", "/LUTs/film/film-present.mlut");
    put_file("/LUTs/film/film-present.mlut");
    add_film("film-missing", "/LUTs/film/film-missing.mlut");
    add_film("film-escape", "/LUTs/../../film-escape.mlut");
    add_camera("camera-present", "/LUTs/camera/camera-present.clut");
    put_file("/LUTs/camera/camera-present.clut");
    add_print("print-stored", "/LUTs/print/print-stored.mlut");
    ofx::get_print_profile_list().reload(*user_->get_print_storage());
  }
  // The print list outlives a single test, so the built-in entries are put back for the next one.
  void TearDown() override { ofx::get_print_profile_list().add_builtin_profiles(); }

  std::string root() const { return user_->get_storage_root(); }
};

TEST_F(StateResolveTest, ResolutionCases) {
  const auto& user = user_;
  // A known film, the input space of that type and the camera profile id, camera off.
  const auto camera_input = [](VNTR_StreamSpace_Type type, std::string id) {
    // Captures by value, because the returned function runs after this call's parameters are gone.
    // The camera starts switched off, so a case that finds it on knows that resolution did it.
    return [type, id](State& s) {
      s.film.profile.id = "film-present";
      s.input.space.type = type;
      s.input.camera.profile.id = id;
      s.input.camera.enabled = false;
    };
  };
  // The code is the expected error value, with 0 for none. Several arrange functions first set
  // fields to the opposite of the expected value, so that a pass needs a real write, or to a
  // marker that must survive.
  struct Case {
    const char* name;
    std::function<void(State&)> arrange;
    int code;
    std::function<void(const State&)> check;
  } cases[] = {
      {"unknown film stops before print and camera",
       [](State& s) {
         s.film.profile.id = "no-such-film";
         // This flag is a marker: it is still true afterwards because error 602 for the film ends
         // the run before the print step. The camera's empty cache folder shows the same for the
         // camera step.
         s.print_options.print_media.profile.is_exist = true;
         s.input.space.type = VNTR_Camera;
         s.input.camera.profile.id = "camera-present";
       },
       602,
       [&](const State& s) {
         // A failed lookup still records the id, the cache folder and the storage root; only the
         // file part stays empty.
         const auto& film = s.film.profile;
         EXPECT_EQ(film.id, "no-such-film");
         EXPECT_EQ(film.cache_dir_path, user->get_film_cache_folder());
         EXPECT_EQ(film.storage_dir_path, root());
         EXPECT_EQ(film.local_path, "");
         EXPECT_FALSE(film.is_exist);
         EXPECT_TRUE(s.print_options.print_media.profile.is_exist);
         EXPECT_EQ(s.input.camera.profile.cache_dir_path, "");
       }},
      {"known film whose file is missing",
       [](State& s) {
         s.film.profile.id = "film-missing";
         // The same marker must be cleared here, because a film without its file is no error and
         // the later steps run.
         s.print_options.print_media.profile.is_exist = true;
       },
       0,
       [&](const State& s) {
         const auto& film = s.film.profile;
         EXPECT_EQ(film.local_path, "/LUTs/film/film-missing.mlut");
         EXPECT_EQ(film.id_hash, fnv1a64("film-missing"));
         EXPECT_EQ(film.get_storage_path(), root() + "/LUTs/film/film-missing.mlut");
         EXPECT_FALSE(film.is_exist);
         EXPECT_FALSE(s.print_options.print_media.profile.is_exist) << "print still resolved";
       }},
      {"known film with its file", [](State& s) { s.film.profile.id = "film-present"; }, 0,
       [&](const State& s) {
         EXPECT_TRUE(s.film.profile.is_exist);
         EXPECT_EQ(s.film.profile.local_path, "/LUTs/film/film-present.mlut");
       }},
      {"stored film path leaving the storage root",
       [](State& s) {
         // The reference first holds a valid file and then gets only a new id, so the check shows
         // that the old path and flag are dropped when the new entry's path is refused with 400.
         s.film.profile.set_file("film-present", "/LUTs/film/film-present.mlut");
         s.film.profile.is_exist = true;
         s.film.profile.id = "film-escape";
       },
       400,
       [&](const State& s) {
         EXPECT_EQ(s.film.profile.id, "film-escape");
         EXPECT_EQ(s.film.profile.local_path, "");
         EXPECT_FALSE(s.film.profile.is_exist);
       }},
      {"colour-space input leaves the camera alone",
       camera_input(VNTR_ColorSpace, "camera-present"),
       0,
       [&](const State& s) {
         // For a colour-space input the camera id is kept but not looked up, so cache folder and
         // path stay empty.
         const auto& camera = s.input.camera;
         EXPECT_EQ(camera.profile.id, "camera-present");
         EXPECT_EQ(camera.profile.cache_dir_path, "");
         EXPECT_EQ(camera.profile.local_path, "");
         EXPECT_FALSE(camera.profile.is_exist);
         EXPECT_FALSE(camera.enabled);
         EXPECT_TRUE(s.film.compression_enabled);
       }},
      {"camera profile present",
       camera_input(VNTR_Camera, "camera-present"),
       0,
       [&](const State& s) {
         // Finding the camera profile switches the camera on and film compression off; the
         // colour-space and unknown-camera cases end with the reverse pair.
         const auto& camera = s.input.camera;
         EXPECT_TRUE(camera.enabled);
         EXPECT_FALSE(s.film.compression_enabled);
         EXPECT_EQ(camera.profile.cache_dir_path, user->get_camera_cache_folder());
         EXPECT_EQ(camera.profile.get_storage_path(), root() + "/LUTs/camera/camera-present.clut");
         EXPECT_EQ(camera.profile.id_hash, fnv1a64("camera-present"));
         EXPECT_TRUE(camera.profile.is_exist);
       }},
      {"unknown camera profile",
       camera_input(VNTR_Camera, "no-such-camera"),
       602,
       [&](const State& s) {
         EXPECT_FALSE(s.input.camera.enabled);
         EXPECT_TRUE(s.film.compression_enabled);
       }},
      {"print disabled takes the first entry's switches",
       [](State& s) {
         s.film.profile.id = "film-present";
         // With print off, its reference must keep the two marker paths, yet three switches still
         // change: normalize goes from false to true, compensate_paper and cineon_print_space from
         // true to false.
         s.print_options.enabled = false;
         s.print_options.print_media.profile.id = "print-stored";
         s.print_options.print_media.profile.local_path = "/kept";
         s.print_options.print_media.profile.storage_dir_path = "/kept-root";
         s.film.profile.normalize = false;
         s.film.compensate_paper = true;
         s.print_options.cineon_print_space = true;
       },
       0,
       [&](const State& s) {
         EXPECT_EQ(s.print_options.print_media.profile.local_path, "/kept");
         EXPECT_EQ(s.print_options.print_media.profile.storage_dir_path, "/kept-root");
         EXPECT_TRUE(s.film.profile.normalize);
         EXPECT_FALSE(s.film.compensate_paper);
         EXPECT_FALSE(s.print_options.cineon_print_space);
       }},
      {"built-in print entry",
       [](State& s) {
         s.film.profile.id = "film-present";
         // These lines leave traces of a stored profile and the id is replaced last, so resolving
         // a built-in entry has to clear the path, cache folder and flag itself.
         s.print_options.print_media.profile.set_file("print-stored", "/LUTs/print/print-stored.mlut");
         s.print_options.print_media.profile.cache_dir_path = "/somewhere";
         s.print_options.print_media.profile.is_exist = true;
         s.print_options.print_media.profile.id = "cineon:film-log";
       },
       0,
       [&](const State& s) {
         const auto& print = s.print_options.print_media.profile;
         EXPECT_EQ(print.id, "cineon:film-log");
         EXPECT_EQ(print.local_path, "");
         EXPECT_EQ(print.cache_dir_path, "");
         EXPECT_EQ(print.storage_dir_path, "");
         EXPECT_EQ(print.id_hash, 14695981039346656037ull);
         EXPECT_FALSE(print.is_exist);
         // This entry sets all three switches the opposite way from the first entry in the case
         // above.
         EXPECT_TRUE(s.film.compensate_paper);
         EXPECT_FALSE(s.film.profile.normalize);
         EXPECT_TRUE(s.print_options.cineon_print_space);
       }},
      {"stored print entry, file absent",
       [](State& s) {
         s.film.profile.id = "film-present";
         s.print_options.print_media.profile.id = "print-stored";
       },
       0,
       [&](const State& s) {
         const auto& print = s.print_options.print_media.profile;
         EXPECT_EQ(print.cache_dir_path, user->get_print_cache_folder());
         EXPECT_EQ(print.get_storage_path(), root() + "/LUTs/print/print-stored.mlut");
         EXPECT_EQ(print.id_hash, fnv1a64("print-stored"));
         // No file was put at this path, yet the flag is true: for a print entry it does not prove
         // that the file is on disk. The film-missing case gives false in the same situation.
         EXPECT_TRUE(print.is_exist);
         EXPECT_TRUE(s.film.compensate_paper);
         EXPECT_FALSE(s.film.profile.normalize);
         EXPECT_FALSE(s.print_options.cineon_print_space);
       }},
      {"unknown print entry",
       [](State& s) {
         s.film.profile.id = "film-present";
         // An unknown print id gives code 0, where an unknown film or camera id gives 602. The
         // only sign of it is the cleared is_exist.
         s.print_options.print_media.profile.id = "no-such-print";
         s.print_options.print_media.profile.is_exist = true;
         s.film.profile.normalize = false;
       },
       0,
       [&](const State& s) {
         EXPECT_FALSE(s.print_options.print_media.profile.is_exist);
         EXPECT_FALSE(s.film.profile.normalize);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new State for each case keeps fields from carrying over. A wrong code does not stop the
    // loop, so check still runs and shows more of the result.
    State state;
    c.arrange(state);
    const Error error = state.resolve_profiles(user_);
    EXPECT_EQ(error.value(), c.code) << error.message();
    c.check(state);
  }
}

// A reference resolved once and then pointed at an id the store does not know keeps no
// trace of the earlier profile.
TEST_F(StateResolveTest, UnknownIdAfterAKnownOneLeavesNoFile) {
  struct Case {
    const char* name;
    const char* known;
    std::function<Error(State&, const std::string&)> resolve;
    // The lambdas for this member spell out their reference return type; without it they would
    // return a copy, and the reference handed on by std::function would dangle.
    std::function<const states::CLutFile&(const State&)> reference;
  } cases[] = {
      {"film", "film-present",
       [&](State& s, const std::string& id) { return s.resolve_film_profile(id, user_); },
       [](const State& s) -> const states::CLutFile& { return s.film.profile; }},
      {"camera", "camera-present",
       [&](State& s, const std::string& id) { return s.resolve_camera_profile(id, user_); },
       [](const State& s) -> const states::CLutFile& { return s.input.camera.profile; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    State state;
    // A camera input, since resolution leaves the camera reference alone for a colour-space one.
    state.input.space.type = VNTR_Camera;
    // The first lookup has to succeed, or there would be no earlier file whose traces could
    // remain.
    ASSERT_FALSE(c.resolve(state, c.known));
    ASSERT_TRUE(c.reference(state).is_exist);
    EXPECT_EQ(c.resolve(state, "no-such-profile").value(), 602);
    const states::CLutFile& reference = c.reference(state);
    EXPECT_EQ(reference.id, "no-such-profile");
    EXPECT_EQ(reference.local_path, "");
    EXPECT_FALSE(reference.is_exist);
    // The hash follows the new id even though the lookup failed, so the two still agree.
    EXPECT_EQ(reference.id_hash, fnv1a64("no-such-profile"));
  }
}

TEST_F(StateResolveTest, StoreErrorsAndAnAbsentContainerAreReported) {
  State state;
  Error error = state.resolve_film_profile("no-such-film", user_);
  EXPECT_EQ(error.value(), 602);
  EXPECT_EQ(error.message(), "Film profile has not been found...");
  state.input.space.type = VNTR_Camera;
  error = state.resolve_camera_profile("no-such-camera", user_);
  EXPECT_EQ(error.message(), "Camera profile has not been found...");

  // A null container is error 400, not the 602 of an unknown id. The film id is still the one from
  // the first call above, which recorded it although that lookup failed.
  EXPECT_EQ(state.resolve_profiles(nullptr).value(), 400);
  EXPECT_EQ(state.film.profile.id, "no-such-film");
  // The print step accepts a null container: no error, but no path and no existing file either.
  EXPECT_EQ(state.resolve_print_profile("print-stored", nullptr).value(), 0);
  EXPECT_EQ(state.print_options.print_media.profile.get_storage_path(), "");
  EXPECT_FALSE(state.print_options.print_media.profile.is_exist);
}

}  // namespace
}  // namespace vantrell
