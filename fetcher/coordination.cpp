/*
 * Keeps one event-loop coordination, made on first use, and hands each caller a copy.
 */
#include "fetcher/coordination.h"

#include "rx/event_loop.h"

namespace vantrell::platform::fetcher {

rxcpp::observe_on_one_worker event_loop_coordination() {
  static const rxcpp::observe_on_one_worker coordination = rxcpp::observe_on_event_loop();
  return coordination;
}

}  // namespace vantrell::platform::fetcher
