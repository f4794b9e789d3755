// The film choice as the film store gives it, and the value it keeps, on real stores.
#include "ofx/contexts/film_profile_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/profiles/container_fixture.h"

namespace vantrell::ofx {
namespace {

// Calls the list functions directly on a real store, without a plug-in instance; add() writes a
// row with a path made from the id.
class FilmProfileListTest : public testing::ContainerTest {
 protected:
  platform::film::ProfileStorage& store() { return *user_->get_film_storage(); }
  void add(const std::string& id) { add_film(id, "/LUTs/film/" + id + ".mlut"); }
};

TEST_F(FilmProfileListTest, OptionsFollowTheStore) {
  // An empty store gives no options and an empty default id, not an error.
  FilmOptions read = read_film_options(store());
  EXPECT_FALSE(read.listed);
  EXPECT_TRUE(read.options.empty());
  EXPECT_EQ(find_default_film(store()), "");

  // Inserted as b, a, kodak; the options come back ordered by id.
  for (const char* id : {"b", "a", "kodak-vision3-250d"}) add(id);
  read = read_film_options(store());
  EXPECT_TRUE(read.listed);
  EXPECT_EQ(read.options, (std::vector<ChoiceOption>{{"a", "Caption of a"},
                                                     {"b", "Caption of b"},
                                                     {"kodak-vision3-250d", "Caption of kodak-vision3-250d"}}));
  EXPECT_EQ(find_default_film(store()), "kodak-vision3-250d");

  // Damaged rows drop out of the options one by one. "listed" stays true, and a default that
  // cannot be read is no longer reported.
  damage_row(store(), "a");
  damage_row(store(), "kodak-vision3-250d");
  read = read_film_options(store());
  EXPECT_TRUE(read.listed);
  EXPECT_EQ(read.options, (std::vector<ChoiceOption>{{"b", "Caption of b"}}));
  EXPECT_EQ(find_default_film(store()), "");
}

TEST_F(FilmProfileListTest, KeptValue) {
  add("b");
  add("kodak-vision3-250d");
  // A stored id is kept even when it is not the default, and an unknown id gives nullopt rather
  // than the default. An empty value or the placeholder takes the default, or nullopt when there
  // is none.
  const struct {
    std::string value;
    std::string default_id;
    std::optional<std::string> kept;
  } cases[] = {
      {"b", "kodak-vision3-250d", "b"},
      {"gone", "kodak-vision3-250d", std::nullopt},
      {"", "kodak-vision3-250d", "kodak-vision3-250d"},
      {"update_profiles", "kodak-vision3-250d", "kodak-vision3-250d"},
      {"update_profiles", "", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " / " + c.default_id);
    EXPECT_EQ(kept_film(store(), c.value, c.default_id), c.kept);
  }
}

}  // namespace
}  // namespace vantrell::ofx
