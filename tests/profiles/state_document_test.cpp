// The effect-state document: resolved profiles, a whole text or an error.

#include "profiles/state_document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>

#include <nlohmann/json.hpp>

#include "state/json_text.h"
#include "tests/profiles/container_fixture.h"

namespace vantrell {
namespace {

// Takes `room` characters, then fails every write.
class FullBuffer : public std::streambuf {
 public:
  // No put area is set, so each character goes through overflow() and the limit is exact: with
  // room for 100, the 101st is refused.
  explicit FullBuffer(std::size_t room) : room_(room) {}
  std::string text;

 protected:
  int_type overflow(int_type c) override {
    // Returning eof makes the ostream on top set badbit, which is how a writer can see the
    // failure.
    if (traits_type::eq_int_type(c, traits_type::eof()) || text.size() >= room_) {
      return traits_type::eof();
    }
    text.push_back(traits_type::to_char_type(c));
    return c;
  }

 private:
  std::size_t room_;
};

class StateDocumentTest : public testing::ContainerTest {};

TEST_F(StateDocumentTest, WritesTheResolvedCopyAsOneWholeDocument) {
  add_film("film-present", "/LUTs/film/film-present.mlut");
  put_file("/LUTs/film/film-present.mlut");
  State state;
  state.film.profile.id = "film-present";
  const State before = state;

  std::ostringstream out;
  EXPECT_FALSE(write_state_json(state, out, user_));
  // The expected text comes from resolving a copy by hand, so the document must match what
  // resolve_profiles() gives on its own.
  State resolved = state;
  ASSERT_FALSE(resolved.resolve_profiles(user_));
  EXPECT_EQ(out.str(), states::json_text("state", resolved));
  EXPECT_EQ(out.str().back(), '}');
  const auto film = nlohmann::json::parse(out.str())["state"]["film"]["profile"];
  EXPECT_EQ(film["is_exist"], true);
  EXPECT_EQ(film["local_path"], "/LUTs/film/film-present.mlut");
  EXPECT_EQ(film["storage_dir_path"], user_->get_storage_root());
  EXPECT_EQ(state.film.profile, before.film.profile) << "the caller's state is not changed";
}

TEST_F(StateDocumentTest, FailedResolutionStillWritesTheDocument) {
  std::ostringstream out;
  // No film was added in this test, so the lookup fails, yet the call reports success. The cache
  // folder is filled in all the same.
  EXPECT_FALSE(write_state_json(State{}, out, user_));
  const auto state = nlohmann::json::parse(out.str())["state"];
  EXPECT_EQ(state["film"]["profile"]["cache_dir_path"], user_->get_film_cache_folder());
  EXPECT_EQ(state["film"]["profile"]["is_exist"], false);

  std::ostringstream without_container;
  // With a null container nothing is filled in: the text equals that of an untouched State.
  EXPECT_FALSE(write_state_json(State{}, without_container, nullptr));
  EXPECT_EQ(without_container.str(), states::json_text("state", State{}));
}

TEST_F(StateDocumentTest, AStreamThatCannotTakeTheDocumentIsAnError) {
  FullBuffer buffer(100);
  std::ostream cut(&buffer);
  const Error error = write_state_json(State{}, cut, user_);
  EXPECT_EQ(error.value(), 400);
  EXPECT_EQ(error.message(), "The effect-state document could not be written");

  // On Linux, writes to /dev/full fail for lack of space; where the file does not open, the check
  // is skipped. A file stream buffers its text, so the failure may show only at a flush.
  std::ofstream full("/dev/full");
  if (full.is_open()) {
    EXPECT_EQ(write_state_json(State{}, full, user_).value(), 400);
  }

  std::ostringstream failed;
  // A stream that has already failed takes no output, and the call must report that too.
  failed.setstate(std::ios::failbit);
  EXPECT_EQ(write_state_json(State{}, failed, user_).value(), 400);
}

}  // namespace
}  // namespace vantrell
