/*
 * Opens user containers one after another on a single worker thread and publishes each outcome,
 * container or Error, on one stream. open only queues the work; the outcome reaches those
 * subscribed to containers().
 */
#include "fetcher/container_module.h"

#include "common/log.h"
#include "fetcher/identity.h"
#include "rx/event_loop.h"

namespace vantrell::platform::fetcher {
namespace {

container_event open_container(const std::string& container_id, const ContainerOptions& options) {
  auto user = User::open(container_id, options);
  if (!user) return nonstd::make_unexpected(user.error());
  // A read-only container without an identity is published as it is, since storing one would need
  // a write.
  if ((*user)->get_cuid().empty() && !(*user)->is_read_only()) {
    log(1, "Container %s has no identity: making one", container_id.c_str());
    if (Error e = (*user)->set_identity(make_identity())) return nonstd::make_unexpected(e);
  }
  return container_t{*user, std::make_shared<account_connection>(*user)};
}

}  // namespace

container_module::container_module()
    : worker_(rxcpp::schedulers::make_event_loop().create_worker()) {}

container_module::~container_module() { worker_.get_subscription().unsubscribe(); }

container_module& container_module::instance() {
  static container_module* module = new container_module();
  return *module;
}

void container_module::open(const std::string& container_id, const std::string& root_path,
                            bool read_only) const {
  // The subscriber and the strings are captured by value because the task can run after open has
  // returned.
  worker_.schedule([out = subject_.get_subscriber(), container_id,
                    options = ContainerOptions{.root_path = root_path, .read_only = read_only}] {
    out.on_next(open_container(container_id, options));
  });
}

}  // namespace vantrell::platform::fetcher
