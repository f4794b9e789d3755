/*
 * Turns a JSON scenario into the keys, accepted token and scripted answers of the service, and the
 * requests it recorded back into JSON.
 */
#include "tests/network/fake_service/scenario.h"

namespace vantrell::fake_service {

Keys scenario_keys(const nlohmann::json& scenario) {
  return {scenario.value("identity_public_key", ""), scenario.value("service_public_key", "")};
}

Answer answer_of(const nlohmann::json& answer) {
  Answer made{answer.value("status", 200), "", answer.value("delay_ms", 0)};
  if (answer.contains("body")) {
    made.body = answer.at("body").get<std::string>();
  } else {
    // Without either member the body stays empty; with both, "error" wins because it comes second.
    // {"result": 5} gives the body {"result":5}.
    for (const char* member : {"result", "error"}) {
      if (answer.contains(member)) made.body = nlohmann::json{{member, answer.at(member)}}.dump();
    }
  }
  return made;
}

void apply_scenario(const nlohmann::json& scenario, FakeService& service) {
  service.accept_token(scenario.value("token", ""));
  // A named copy, because items() only refers to the object it walks over. script appends, so each
  // method's answers keep their array order.
  const nlohmann::json scripts = scenario.value("answers", nlohmann::json::object());
  for (const auto& [method, answers] : scripts.items()) {
    for (const auto& answer : answers) service.script(method, answer_of(answer));
  }
}

nlohmann::json requests_json(const FakeService& service) {
  nlohmann::json list = nlohmann::json::array();
  for (const Recorded& request : service.requests()) {
    list.push_back({{"method", request.method},
                    {"id", request.id},
                    {"params", request.params},
                    {"body", request.body},
                    {"signature_valid", request.signature_valid}});
  }
  return list;
}

}  // namespace vantrell::fake_service
