#pragma once

#include "fetcher/coordination.h"
#include "rx/qt/run_loop.h"
#include "rx/subject.h"

namespace vantrell::ui {

// A subject's stream as windows take it: subscribed on a worker of the event-loop
// coordination and observed on the GUI run loop, so operators after it and the handler run
// on the GUI thread.
template <class T>
rxcpp::observable<T> on_gui_thread(const rxcpp::subjects::subject<T>& subject) {
  return subject.get_observable()
      .subscribe_on(platform::fetcher::event_loop_coordination())
      .observe_on(rxqt::run_loop::instance().observe_on_run_loop());
}

}  // namespace vantrell::ui
