#pragma once

#include <memory>
#include <string>

#include "common/error.h"
#include "common/expected.h"
#include "fetcher/account_connection.h"
#include "rx/observable.h"
#include "rx/scheduler.h"
#include "rx/subject.h"
#include "src/container/user.h"

namespace vantrell::platform::fetcher {

// An opened container as the module publishes it.
struct container_t {
  std::shared_ptr<User> user;
  std::shared_ptr<account_connection> account;
};

// What the container stream carries: an opened container, or why none could be opened.
using container_event = nonstd::expected<container_t, Error>;

// The user's profile container module: opens containers on a worker thread of its own and
// publishes each on its stream.
class container_module {
 public:
  container_module();
  ~container_module();
  container_module(const container_module&) = delete;
  container_module& operator=(const container_module&) = delete;

  // The process-wide module, started on first use and never destroyed.
  static container_module& instance();

  // Opens the container of that id (root_path empty: the root derived from the id), gives
  // it an identity when it has none and is writable, and publishes it; publishes the Error
  // of an id or root that cannot be opened, or of an identity that cannot be stored.
  void open(const std::string& container_id, const std::string& root_path,
            bool read_only = false) const;

  rxcpp::observable<container_event> containers() const { return subject_.get_observable(); }

 private:
  rxcpp::subjects::subject<container_event> subject_;
  rxcpp::schedulers::worker worker_;
};

}  // namespace vantrell::platform::fetcher
