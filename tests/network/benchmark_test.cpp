/*
 * Tests the client's benchmark calls against a scripted fake service, in both directions. A test
 * scripts the answers, settles the promise a call returns, then checks the value or Error and the
 * params of the last request the service received. Replies must become Resolution and Hardware
 * records, and the publishing calls must send theirs as JSON. The format errors are tested on
 * benchmark::read() directly, without a request.
 */
#include "network/benchmark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/network/service_fixture.h"

namespace vantrell::network::testing {
namespace {

using benchmark::Hardware;
using benchmark::Resolution;
using fake_service::Answer;

class BenchmarkTest : public ServiceTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, so that the client is made on a prepared fixture.
    ServiceTest::SetUp();
    client_ = signed_in_client();
  }
  std::shared_ptr<Client> client_;
};

TEST_F(BenchmarkTest, ResolutionsAreReadAndAMissingKeyRejectsWith604) {
  // Two answers are scripted for the same method and are used up in order: the first call gets the
  // complete entry, the second the one without a height.
  service_->script(
      "get-benchmark-resolutions",
      Answer::result({{{"id", "r1"}, {"name", "4K"}, {"width", 4096}, {"height", 2160.9}}}));
  service_->script("get-benchmark-resolutions",
                   Answer::result({{{"id", "r1"}, {"name", "4K"}, {"width", 4096}}}));
  const auto read = settle<std::vector<Resolution>>(client_->get_benchmark_resolutions());
  ASSERT_TRUE(read.value);
  ASSERT_EQ(read.value->size(), 1u);
  EXPECT_EQ((*read.value)[0].width, 4096u);
  // The fraction is cut off, not rounded: 2160.9 becomes 2160.
  EXPECT_EQ((*read.value)[0].height, 2160u);
  // The call takes no arguments, so both params are ones the client adds.
  EXPECT_EQ(service_->requests().back().params.size(), 2u);
  const auto missing = settle<std::vector<Resolution>>(client_->get_benchmark_resolutions());
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(*missing.error, Error(604, "Resolution json format error"));
}

TEST_F(BenchmarkTest, HardwareListReadsMeasurementsAndDefaults) {
  // The first entry leaves out is_published and has an empty measurement; the second gives a
  // boolean where a count belongs.
  service_->script(
      "get-benchmark-list",
      Answer::result({{{"id", "h1"}, {"name", "A"}, {"measurement", nlohmann::json::object()}},
                      {{"id", "h2"},
                       {"name", "B"},
                       {"is_published", true},
                       {"measurement",
                        {{"4K", {{"count", 3}, {"duration", 90}}},
                         {"HD", {{"count", true}, {"duration", 7}}}}}}}));
  const auto outcome = settle<std::vector<Hardware>>(client_->get_benchmark_list(true));
  ASSERT_TRUE(outcome.value);
  ASSERT_EQ(outcome.value->size(), 2u);
  // A missing is_published reads as false instead of being an error.
  EXPECT_FALSE((*outcome.value)[0].is_published);
  EXPECT_TRUE((*outcome.value)[0].measurement.empty());
  const Hardware& b = (*outcome.value)[1];
  EXPECT_TRUE(b.is_published);
  ASSERT_EQ(b.measurement.size(), 2u);
  EXPECT_EQ(b.measurement.at("4K").duration, 90u);
  // The boolean true was taken as the number 1.
  EXPECT_EQ(b.measurement.at("HD").count, 1);
  EXPECT_EQ(service_->requests().back().params.at("all"), true);
}

TEST_F(BenchmarkTest, ReaderFormatErrors) {
  Hardware hardware;
  // The measurement key itself is required, although an empty object under it is accepted, as the
  // list test shows.
  EXPECT_EQ(benchmark::read({{"id", "h"}, {"name", "n"}}, hardware),
            Error(604, "Hardware json format error"));
  // A measurement without its duration is refused with a text of its own, so the two levels can be
  // told apart.
  EXPECT_EQ(benchmark::read({{"id", "h"}, {"name", "n"}, {"measurement", {{"m", {{"count", 1}}}}}},
                            hardware),
            Error(604, "Measurement json format error"));
  Resolution resolution;
  // A key that is present but has the wrong type makes the JSON library throw; only missing keys
  // come back as an Error. Unlike a count, a width does not accept a boolean.
  EXPECT_THROW(
      benchmark::read({{"id", "r"}, {"name", "n"}, {"width", true}, {"height", 1}}, resolution),
      nlohmann::json::type_error);
}

TEST_F(BenchmarkTest, PublishingCallsSendTheirParamsAndResolveWithTheClient) {
  service_->script("upload-hardware-benchmark", Answer::result(true));
  service_->script("update-hardware-benchmark", Answer::result(true));
  Hardware hardware{"h1", "A", false, {{"4K", {3, 90}}}};
  const auto uploaded =
      settle<std::shared_ptr<Client>>(client_->upload_hardware_benchmark(hardware, true));
  ASSERT_TRUE(uploaded.value);
  // The promise resolves with the very client the call was made on, not with a copy.
  EXPECT_EQ(*uploaded.value, client_);
  const auto upload = service_->requests().back();
  // The record travels as JSON text inside a string param, with its keys in alphabetical order.
  // Its is_published is the record's own false, while the separate param below carries the call's
  // argument, true.
  EXPECT_EQ(upload.params.at("data"),
            "{\"id\":\"h1\",\"is_published\":false,\"measurement\":{\"4K\":{\"count\":3,"
            "\"duration\":90}},\"name\":\"A\"}");
  EXPECT_EQ(upload.params.at("is_published"), true);
  EXPECT_TRUE(upload.signature_valid);
  ASSERT_TRUE(
      settle<std::shared_ptr<Client>>(client_->update_hardware_benchmark("h1", false)).value);
  // The whole set is compared, so an extra param would fail too. The signature is taken from the
  // upload, as both calls of this client are expected to carry the same one.
  EXPECT_EQ(service_->requests().back().params,
            (nlohmann::json{{"cuid", kCuid},
                            {"id", "h1"},
                            {"is_published", false},
                            {"signature", upload.params.at("signature")}}));
}

}  // namespace
}  // namespace vantrell::network::testing
