/*
 * Drives a reactive run loop from a Qt timer. A newly earliest item calls the hook, which moves to
 * this object's thread if needed and shortens the timer. The timeout then dispatches items and
 * arms the timer for the next one, or stops it when the queue is empty.
 */
#include "rx/qt/run_loop.h"

#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <limits>

namespace rxqt {

run_loop::run_loop(QObject* parent)
    : run_loop(rxcpp::schedulers::steady_clock_source(), parent) {}

run_loop::run_loop(std::shared_ptr<const rxcpp::schedulers::clock_source> clock, QObject* parent)
    : QObject(parent),
      loop_(std::move(clock)),
      timer_(new QTimer(this)),
      coordination_(rxcpp::observe_on_run_loop(loop_)) {
  loop_.set_notify_earlier_wakeup([this](rxcpp::schedulers::time_point due) { wake_up(due); });
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, &run_loop::dispatch_due_items);
}

// Clearing the hook waits for a call in progress on another thread, so no hook call reaches a
// half-destroyed object.
run_loop::~run_loop() { loop_.set_notify_earlier_wakeup({}); }

run_loop& run_loop::instance() {
  static run_loop gui;
  return gui;
}

int run_loop::delay_until(rxcpp::schedulers::time_point due) const {
  using namespace std::chrono;
  const auto left = due - loop_.now();
  if (left <= nanoseconds::zero()) return 0;
  // Rounds up so the timer does not aim before the due time: 1.2 ms left gives 2.
  const auto ms = ceil<milliseconds>(left).count();
  return ms > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(ms);
}

void run_loop::wake_up(rxcpp::schedulers::time_point due) {
  const int ms = delay_until(due);
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this, ms] { start_timer(ms); }, Qt::AutoConnection);
    return;
  }
  start_timer(ms);
}

void run_loop::start_timer(int ms) {
  // With 5 ms remaining, a request for 8 keeps the timer and one for 3 restarts it.
  if (timer_->isActive() && timer_->remainingTime() <= ms) return;
  timer_->start(ms);
}

void run_loop::dispatch_due_items() {
  while (!loop_.empty() && loop_.peek().when < loop_.now()) {
    // Armed while the item runs: an item that opens a nested event loop (a modal box) lets
    // the items after it run there.
    timer_->start(0);
    loop_.dispatch();
  }
  if (loop_.empty()) {
    timer_->stop();
  } else {
    timer_->start(delay_until(loop_.peek().when));
  }
}

}  // namespace rxqt
