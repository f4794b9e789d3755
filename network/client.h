#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "network/benchmark.h"
#include "network/client_container.h"
#include "promise/promise.h"
#include "src/container/user.h"

namespace vantrell::network {

// The profile service client. Each method performs its transfers on the calling thread and
// returns a settled promise: resolved with the value named below, or rejected with an Error.
class Client : public std::enable_shared_from_this<Client> {
 public:
  explicit Client(std::shared_ptr<impl::ClientContainer> container)
      : container_(std::move(container)) {}

  // Signs in: the stored token, checked with the service when full; a new one when none is
  // stored or the check does not answer true. Resolves with the client.
  promise::Promise login(bool full);
  // Resolves with the client.
  promise::Promise set_user_info();
  // camera::References.
  promise::Promise get_camera_references();
  // std::vector<camera::ProfileInfo>.
  promise::Promise get_camera_profile_list();
  // std::vector<common::profile::ProfileInfo>.
  promise::Promise get_film_profile_list();
  promise::Promise get_print_profile_list();

  // std::vector<benchmark::Resolution>.
  promise::Promise get_benchmark_resolutions();
  // Sends the record's compact JSON as "data"; resolves with the client.
  promise::Promise upload_hardware_benchmark(const benchmark::Hardware& hardware,
                                             bool is_published);
  // Resolves with the client.
  promise::Promise update_hardware_benchmark(const std::string& id, bool is_published);
  // std::vector<benchmark::Hardware>.
  promise::Promise get_benchmark_list(bool all);

  const std::shared_ptr<platform::User>& get_user() const { return container_->get_user(); }
  const std::string& get_access_token() const { return container_->get_access_token(); }

 private:
  // A signed call whose result's elements are read into records.
  template <class Record>
  promise::Promise get_list(const std::string& method, const nlohmann::json& params);
  template <class Record>
  promise::Promise get_benchmark_records(const std::string& method, const nlohmann::json& params);
  promise::Promise call_for_self(const std::string& method, const nlohmann::json& params);

  std::shared_ptr<impl::ClientContainer> container_;
};

// The client of the profile service at api_url; the environment variable "error_string",
// when set and not empty, replaces the address. Writes the address line to the standard
// output.
std::shared_ptr<Client> make_client(const std::string& api_url,
                                    std::shared_ptr<platform::User> user,
                                    const std::string& service_key, const std::string& client_name,
                                    std::uint64_t timeout);

}  // namespace vantrell::network
