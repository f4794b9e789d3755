#pragma once

#include "rx/scheduler.h"

namespace vantrell::platform::fetcher {

// A copy of the process-wide coordination over the event-loop scheduler: every subscription
// made with it gets one worker thread for its whole life.
rxcpp::observe_on_one_worker event_loop_coordination();

}  // namespace vantrell::platform::fetcher
