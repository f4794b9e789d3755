// End to end over the store tool: film profiles that vantrell-profilestore puts into a
// container become the film choice, and the chosen one resolves from the store.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ofx/launcher.h"
#include "tests/ofx/contexts/profile_context_fixture.h"

namespace vantrell::ofx::testing {
namespace {

class ProfileStoreToolTest : public ProfileContextTest {
 protected:
  // Puts a film profile document through the tool, into this test's container.
  void put_film(const std::string& id, const std::string& caption) {
    const std::string document = folder_ / (id + ".json");
    std::ofstream(document) << R"({"id":")" << id << R"(","caption":")" << caption
                            << R"(","author":"a","maintainer":"m","revision":1,"url":"u","file_size":1,)"
                            << R"("datetime":0,"is_published":true,"local_path":"/LUTs/film/)" << id << R"(.mlut"})";
    platform::Launcher tool;
    ASSERT_FALSE(tool.set_path(PROFILESTORE_PATH));
    tool.set_arguments({"--container", user_->get_container_id(), "--root", user_->get_storage_root(), "put", "film",
                        document});
    ASSERT_FALSE(tool.launch(true));
  }
};

TEST_F(ProfileStoreToolTest, StoredFilmsBecomeTheChoiceAndResolve) {
  put_film("fuji-eterna-500", "Eterna 500");
  put_film("kodak-vision3-250d", "Vision3 250D");
  put_film("agfa-vista-200", "Vista 200");
  ASSERT_EQ(user_->get_film_storage()->get_profiles().size(), 3u);
  put_file("/LUTs/film/fuji-eterna-500.mlut");
  create_on_store();
  EXPECT_EQ(option_ids("profileList"),
            (std::vector<std::string>{"agfa-vista-200", "fuji-eterna-500", "kodak-vision3-250d"}));
  EXPECT_EQ(options("profileList"), (std::vector<std::string>{"Vista 200", "Eterna 500", "Vision3 250D"}));
  EXPECT_EQ(value_text("profileList"), "kodak-vision3-250d");

  set("profileList", text("fuji-eterna-500"));
  expect_film(0.0, "fuji-eterna-500", true);
  set("profileList", text("agfa-vista-200"));
  expect_film(0.0, "agfa-vista-200", false);
}

}  // namespace
}  // namespace vantrell::ofx::testing
