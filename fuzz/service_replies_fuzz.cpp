// The profile service's reply rule (network::parse_body, network::read_reply) and the benchmark
// readers over a reply body; the first byte picks the method's fixed text. A body is the JSON
// library's parse error, or: "result" gives exactly its value; else "error" gives its code (500
// without one) and message, or the JSON library's type error; else 602 with the fixed text.
// Each element of a result reads as a resolution and a hardware record to 0, 604 with the
// record's text, or the JSON library's exception; a hardware record writes and reads back equal.

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_target.h"
#include "network/benchmark.h"
#include "network/json_number.h"
#include "network/reply.h"

namespace vantrell::fuzz {
namespace {

VANTRELL_FUZZ_TARGET(service_replies);

using nlohmann::json;

constexpr std::array<const char*, 4> kTexts = {network::kListText, network::kCuidStateText,
                                               network::kAuthTokenText, network::kUserInfoText};

void check_reply(const json& document, const std::string& text) {
  network::Reply reply;
  try {
    reply = network::read_reply(document, text);
  } catch (const json::exception&) {
    FUZZ_CHECK(document.is_object() && !document.contains("result") && document.contains("error"),
               "only an error member may throw");
    return;
  }
  if (document.is_object() && document.contains("result")) {
    FUZZ_CHECK(reply && *reply == document["result"], "the result is not passed on");
  } else if (document.is_object() && document.contains("error")) {
    const json& error = document["error"];
    FUZZ_CHECK(!reply, "an error reply resolved");
    FUZZ_CHECK(
        reply.error().value() ==
            (error.contains("code") ? network::get_number<std::int32_t>(error["code"]) : 500),
        "error code");
    // An empty message reads as the code's own text.
    FUZZ_CHECK(reply.error().message() ==
                   Error(reply.error().value(), error["message"].get<std::string>()).message(),
               "error message");
  } else {
    FUZZ_CHECK(!reply && reply.error() == Error(602, text), "602 with the fixed text");
  }
}

template <typename Record>
void check_reader(const json& element, const char* text) {
  Record record;
  Error error;
  try {
    error = benchmark::read(element, record);
  } catch (const json::exception&) {
    return;
  }
  FUZZ_CHECK(
      !error || error == Error(604, text) || error == Error(604, "Measurement json format error"),
      "reader code " + std::to_string(error.value()));
}

void service_replies_one(Input input) {
  if (input.empty()) return;
  json document;
  try {
    document = network::parse_body(text_of(input.subspan(1)));
  } catch (const json::exception&) {
    return;
  }
  check_reply(document, kTexts[input[0] % kTexts.size()]);
  if (!document.is_object() || !document.contains("result")) return;
  const json& result = document["result"];
  if (!result.is_array() && !result.is_object()) return;
  for (const json& element : result) {
    check_reader<benchmark::Resolution>(element, "Resolution json format error");
    check_reader<benchmark::Hardware>(element, "Hardware json format error");
    benchmark::Hardware hardware;
    try {
      if (benchmark::read(element, hardware)) continue;
    } catch (const json::exception&) {
      continue;
    }
    benchmark::Hardware again;
    FUZZ_CHECK(!benchmark::read(json(hardware), again) && again == hardware,
               "a hardware record reads back different");
  }
}

Seeds service_replies_seeds() {
  benchmark::Hardware hardware{"h1", "GPU", true, {{"4K", {3, 90}}, {"HD", {1, 7}}}};
  const json resolution{{"id", "r"}, {"name", "4K"}, {"width", 4096}, {"height", 2160}};
  return {bytes_of(json{{"result", {hardware, resolution}}}.dump(), 0),
          bytes_of(json{{"error", {{"code", -40001}, {"message", "refused"}}}}.dump(), 1),
          bytes_of(json{{"error", {{"message", "no code"}}}}.dump(), 2), bytes_of("{}", 3)};
}

}  // namespace
}  // namespace vantrell::fuzz
