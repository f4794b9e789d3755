#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "tests/network/fake_service/service.h"

namespace vantrell::fake_service {

// A scenario document:
//   {"identity_public_key": TEXT, "service_public_key": TEXT, "token": TEXT, "seconds": N,
//    "answers": {METHOD: [ANSWER, ...]}}
// where an ANSWER is {"status": N, "delay_ms": N} (200 and 0 when absent) with the raw
// "body" text, or else the reply {"result": V} or {"error": V} built from that member.
Keys scenario_keys(const nlohmann::json& scenario);
Answer answer_of(const nlohmann::json& answer);
// Scripts the answers and the accepted token into the service.
void apply_scenario(const nlohmann::json& scenario, FakeService& service);
// The recorded requests as a JSON array of {"method", "id", "params", "body",
// "signature_valid"}.
nlohmann::json requests_json(const FakeService& service);

}  // namespace vantrell::fake_service
