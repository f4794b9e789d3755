/*
 * Checks how the client's list calls turn a service result into records. Each test scripts answers
 * by method name, makes the call and lets settle wait for either a value or an error. The service
 * hands out the answers to one method in the order they were scripted, so the order of calls must
 * match. Links in the lists come back signed, and the expected signature is taken from the request
 * the service recorded last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/camera/profile_info.h"
#include "src/camera/references.h"
#include "src/common/profile/profile_info.h"
#include "tests/network/service_fixture.h"

namespace vantrell::network::testing {
namespace {

using fake_service::Answer;
using CameraList = std::vector<camera::ProfileInfo>;
using FilmList = std::vector<common::profile::ProfileInfo>;

// A complete film or print record; tests remove or change one member to see how the reader reacts.
nlohmann::json film(const std::string& id, const std::string& url) {
  return {{"id", id},      {"author", "a"}, {"caption", "c"},  {"maintainer", "m"},
          {"revision", 2}, {"url", url},    {"file_size", 10}, {"datetime", 5}};
}

class ListTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // Made after the base set-up, which starts the service the client talks to.
    client_ = signed_in_client();
  }

  // The "?cuid=…&signature=…" the calls append, from the recorded request's signature.
  std::string suffix() const {
    // Reads the latest request, so it must be used after the list call under test and before the
    // next one. The links of one list share that request's signature.
    return "?cuid=" + std::string(kCuid) +
           "&signature=" + service_->requests().back().params.at("signature").get<std::string>();
  }

  std::shared_ptr<Client> client_;
};

TEST_F(ListTest, ResultShapesGiveOneRecordPerElementWithSignedLinks) {
  struct ShapeCase {
    const char* name;
    nlohmann::json result;
    std::vector<std::string> urls;  // before signing; empty: no "url" member
  };
  // An array gives one record per element, an object one per member value, and null a valid empty
  // list rather than an error.
  const std::vector<ShapeCase> cases = {
      {"array",
       nlohmann::json::array({{{"id", "a"}, {"url", "https://x/a"}}, {{"id", "b"}}}),
       {"https://x/a", ""}},
      {"object",
       {{"m1", {{"id", "a"}, {"url", "https://x/a?v=2"}}}, {"m2", {{"id", "b"}, {"url", "u"}}}},
       {"https://x/a?v=2", "u"}},
      {"null", nullptr, {}},
  };
  // The service gives the results in turn, one per call.
  for (const auto& test : cases)
    service_->script("get-camera-profile-list", Answer::result(test.result));
  // Queued behind the three shapes, so the fourth call, after the loop, receives it.
  service_->script("get-camera-profile-list", Answer::result("a"));
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const auto outcome = settle<CameraList>(client_->get_camera_profile_list());
    ASSERT_TRUE(outcome.value);
    // Stops the test on a wrong count, since the loop below indexes the records by the expected
    // size.
    ASSERT_EQ(outcome.value->size(), test.urls.size());
    for (std::size_t i = 0; i < test.urls.size(); ++i) {
      // A record without a link keeps an empty one: element b of the array must not turn into a
      // bare "?cuid=…" suffix.
      EXPECT_EQ((*outcome.value)[i].url, test.urls[i].empty() ? "" : test.urls[i] + suffix());
    }
  }
  // A single other value is one element, which the record reader refuses.
  const auto single = settle<CameraList>(client_->get_camera_profile_list());
  ASSERT_TRUE(single.error);
  EXPECT_EQ(single.error->value(), 400);
  EXPECT_NE(single.error->message().find("type must be object, but is string"), std::string::npos);
}

TEST_F(ListTest, FilmAndPrintListsReadProfileRecords) {
  service_->script("get-film-profile-list",
                   Answer::result(nlohmann::json::array({film("f1", "https://x/f1")})));
  service_->script("get-print-profile-list", Answer::result(nlohmann::json::array()));
  const auto films = settle<FilmList>(client_->get_film_profile_list());
  ASSERT_TRUE(films.value);
  ASSERT_EQ(films.value->size(), 1u);
  EXPECT_EQ((*films.value)[0].id, "f1");
  // Has to come before the print call, which would become the latest request and change what
  // suffix returns.
  EXPECT_EQ((*films.value)[0].url, "https://x/f1" + suffix());
  const auto prints = settle<FilmList>(client_->get_print_profile_list());
  ASSERT_TRUE(prints.value);
  EXPECT_TRUE(prints.value->empty());
  // The film and print calls share a record type, so the recorded name is what shows that the
  // print call used its own method.
  EXPECT_EQ(service_->requests().back().method, "get-print-profile-list");
}

TEST_F(ListTest, ReaderErrorsRejectWith400AndTheJsonLibrarysText) {
  // A revision given as text is refused, not converted, even though "3" would parse as a number.
  nlohmann::json text_revision = film("f1", "u");
  text_revision["revision"] = "3";
  // Film and print records require "url", unlike camera records, where the array case above
  // accepts element b without one.
  nlohmann::json no_url = film("f1", "u");
  no_url.erase("url");
  service_->script("get-camera-profile-list",
                   Answer::result(nlohmann::json::array({{{"id", "c"}, {"revision", "3"}}})));
  service_->script("get-film-profile-list", Answer::result(nlohmann::json::array({text_revision})));
  service_->script("get-print-profile-list", Answer::result(nlohmann::json::array({no_url})));

  // All three failures reach the caller as a rejection with code 400; only the text tells a wrong
  // type from a missing key.
  const auto camera = settle<CameraList>(client_->get_camera_profile_list());
  ASSERT_TRUE(camera.error);
  EXPECT_EQ(camera.error->value(), 400);
  EXPECT_NE(camera.error->message().find("but is string"), std::string::npos)
      << camera.error->message();
  const auto films = settle<FilmList>(client_->get_film_profile_list());
  ASSERT_TRUE(films.error);
  EXPECT_EQ(films.error->value(), 400);
  EXPECT_NE(films.error->message().find("type_error.302"), std::string::npos);
  const auto prints = settle<FilmList>(client_->get_print_profile_list());
  ASSERT_TRUE(prints.error);
  EXPECT_EQ(prints.error->value(), 400);
  EXPECT_NE(prints.error->message().find("key 'url' not found"), std::string::npos);
}

TEST_F(ListTest, CameraReferencesAreReadFromTheResult) {
  // The inner braces make an array holding one vendor object. The result has no list of models,
  // which must read as an empty list and not as an error.
  service_->script("get-camera-references",
                   Answer::result({{"camera_vendors", {{{"id", "v1"}, {"name", "V"}}}}}));
  const auto outcome = settle<camera::References>(client_->get_camera_references());
  ASSERT_TRUE(outcome.value);
  ASSERT_EQ(outcome.value->vendors.size(), 1u);
  EXPECT_EQ(outcome.value->vendors[0].id, "v1");
  EXPECT_TRUE(outcome.value->models.empty());
  EXPECT_EQ(service_->requests().back().params.size(), 2u);  // cuid and signature only
}

}  // namespace
}  // namespace vantrell::network::testing
