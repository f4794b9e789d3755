#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <memory>
#include <thread>

#include "fetcher/state.h"

namespace vantrell::ui::testing {

// Runs the GUI event loop for that long.
inline void wait_ms(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A state machine of the test's own (no container ever arrives) whose streams the test
// feeds from a worker thread, as the steps do.
class StateFeed {
 public:
  using state = platform::fetcher::state;

  StateFeed() : state_(std::make_unique<state>(rxcpp::observable<>::create<platform::fetcher::container_event>(
                    [](rxcpp::subscriber<platform::fetcher::container_event>) {}))) {}

  const state& source() const { return *state_; }

  template <class T, class V>
  void publish(const rxcpp::subjects::subject<T>& subject, V value, int settle_ms = 60) {
    std::thread([&] { subject.get_subscriber().on_next(T(value)); }).join();
    wait_ms(settle_ms);
  }
  void action(std::int32_t type, std::int32_t kind, std::uint64_t value = 0, int settle_ms = 60) {
    publish(state_->action_stream, state::action_t{type, kind, value}, settle_ms);
  }

 private:
  std::unique_ptr<state> state_;
};

}  // namespace vantrell::ui::testing
