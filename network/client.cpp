/*
 * Wraps the calls to the profile service in promises. The methods share a shape: send a request
 * through the container, reject with its Error, or turn the reply into typed values and resolve.
 * login has to come first, because it puts the access token into the container, and the later
 * requests are signed with that token. Bodies capture parameters by reference in places, which
 * relies on HttpRpc::execute running them before it returns.
 */
#include "network/client.h"

#include <vector>

#include "src/camera/profile_info.h"
#include "src/camera/references.h"
#include "src/common/profile/profile_info.h"

namespace vantrell::network {
namespace {

// Each element of an array, each member value of an object, a single other value as one
// element; null gives none.
template <class Visit>
void for_each_element(const nlohmann::json& result, Visit&& visit) {
  if (result.is_null()) return;
  if (result.is_array() || result.is_object()) {
    // For an object this visits the member values and drops the keys: {"a": x, "b": y} yields x
    // and y. The container adds signatures to links over the same walk, so the elements read here
    // are the ones it has handled.
    for (const auto& element : result) visit(element);
  } else {
    visit(result);
  }
}

}  // namespace

promise::Promise Client::login(bool full) {
  return HttpRpc::execute([this, full](const promise::Defer& defer) {
    impl::ClientContainer& c = *container_;
    const auto stored = c.get_user()->get_setting(platform::kAccessTokenKey);
    // A setting that is null, {} or [] counts as no token; anything else is taken as the token's
    // text.
    const bool none = !stored || stored->is_null() ||
                      ((stored->is_object() || stored->is_array()) && stored->empty());
    std::string token;
    if (none) {
      const Reply fresh = c.get_auth_token_request();
      if (!fresh) return defer.reject(fresh.error());
      token = fresh->get<std::string>();
    } else {
      token = stored->get<std::string>();
      // Without full, a stored token is used as it is and login makes no transfer at all.
      if (full) {
        const Reply state = c.get_cuid_state_request(token);
        if (!state) return defer.reject(state.error());
        // A false answer is not a failure: it means the token is replaced by a new one. Just a
        // call that fails rejects the login.
        if (!state->get<bool>()) {
          const Reply fresh = c.get_auth_token_request();
          if (!fresh) return defer.reject(fresh.error());
          token = fresh->get<std::string>();
        }
      }
    }
    // Needed in each case, since requesting a new token saves it as a setting but does not change
    // the one the container signs with. Doing it last keeps the former token in use when a step
    // above fails.
    c.set_access_token(token);
    // shared_from_this requires that a shared_ptr already owns the client.
    defer.resolve(shared_from_this());
  });
}

promise::Promise Client::set_user_info() {
  return HttpRpc::execute([this](const promise::Defer& defer) {
    const Reply reply = container_->set_user_info_request();
    if (!reply) return defer.reject(reply.error());
    defer.resolve(shared_from_this());
  });
}

promise::Promise Client::get_camera_references() {
  return HttpRpc::execute([this](const promise::Defer& defer) {
    // The null parameters are sent as an empty object, because get_request replaces empty values.
    const Reply reply = container_->get_request("get-camera-references", nullptr);
    if (!reply) return defer.reject(reply.error());
    defer.resolve(camera::References::from_json(*reply));
  });
}

template <class Record>
promise::Promise Client::get_list(const std::string& method, const nlohmann::json& params) {
  return HttpRpc::execute([&](const promise::Defer& defer) {
    const Reply reply = container_->get_request(method, params);
    if (!reply) return defer.reject(reply.error());
    std::vector<Record> records;
    // The record is built straight from the JSON element. Unlike the benchmark variant below, this
    // path has no Error to collect from reading an element.
    for_each_element(*reply, [&](const nlohmann::json& element) { records.emplace_back(element); });
    defer.resolve(std::move(records));
  });
}

promise::Promise Client::get_camera_profile_list() {
  return get_list<camera::ProfileInfo>("get-camera-profile-list", {{"all", true}});
}

promise::Promise Client::get_film_profile_list() {
  return get_list<common::profile::ProfileInfo>("get-film-profile-list", {{"all", true}});
}

promise::Promise Client::get_print_profile_list() {
  return get_list<common::profile::ProfileInfo>("get-print-profile-list", {{"all", true}});
}

// Differs from get_list in how elements are read: benchmark::read returns an Error, and a single
// bad element rejects the whole call instead of giving a shorter list.
template <class Record>
promise::Promise Client::get_benchmark_records(const std::string& method,
                                               const nlohmann::json& params) {
  return HttpRpc::execute([&](const promise::Defer& defer) {
    const Reply reply = container_->get_request(method, params);
    if (!reply) return defer.reject(reply.error());
    std::vector<Record> records;
    Error error;
    for_each_element(*reply, [&](const nlohmann::json& element) {
      // The walk cannot be broken off from inside the visitor, so after the first failure the
      // remaining elements are passed over here. The record that failed is still appended, which
      // does no harm because the vector is dropped on rejection.
      if (error) return;
      Record record;
      error = benchmark::read(element, record);
      records.push_back(std::move(record));
    });
    if (error) return defer.reject(error);
    defer.resolve(std::move(records));
  });
}

promise::Promise Client::call_for_self(const std::string& method, const nlohmann::json& params) {
  return HttpRpc::execute([&](const promise::Defer& defer) {
    const Reply reply = container_->get_request(method, params);
    if (!reply) return defer.reject(reply.error());
    // Just the success of the call matters here; the content of the reply is not looked at.
    defer.resolve(shared_from_this());
  });
}

promise::Promise Client::get_benchmark_resolutions() {
  return get_benchmark_records<benchmark::Resolution>("get-benchmark-resolutions", nullptr);
}

promise::Promise Client::upload_hardware_benchmark(const benchmark::Hardware& hardware,
                                                   bool is_published) {
  // The record is dumped to text first, so "data" is a JSON string holding JSON, not a nested
  // object, and its quotes are escaped when the whole request is dumped.
  return call_for_self("upload-hardware-benchmark",
                       {{"data", nlohmann::json(hardware).dump()}, {"is_published", is_published}});
}

promise::Promise Client::update_hardware_benchmark(const std::string& id, bool is_published) {
  return call_for_self("update-hardware-benchmark", {{"id", id}, {"is_published", is_published}});
}

promise::Promise Client::get_benchmark_list(bool all) {
  return get_benchmark_records<benchmark::Hardware>("get-benchmark-list", {{"all", all}});
}

}  // namespace vantrell::network
