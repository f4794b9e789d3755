#pragma once

#include "rx/run_loop.h"
#include "rx/scheduler.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace rxqt {

// Drains a reactive run loop on this object's thread from a single-shot timer that runs only
// towards the earliest queued item (no polling). Items may be scheduled from any thread; a
// wake-up from another thread reaches the timer through a queued call.
class run_loop : public QObject {
 public:
  explicit run_loop(QObject* parent = nullptr);
  explicit run_loop(std::shared_ptr<const rxcpp::schedulers::clock_source> clock,
                    QObject* parent = nullptr);
  ~run_loop() override;

  // The coordination that hands every item to this run loop.
  const rxcpp::observe_on_one_worker& observe_on_run_loop() const { return coordination_; }

  // The process-wide instance, made on first use; make it on the GUI thread.
  static run_loop& instance();

 private:
  void wake_up(rxcpp::schedulers::time_point due);
  void start_timer(int ms);
  void dispatch_due_items();
  int delay_until(rxcpp::schedulers::time_point due) const;

  rxcpp::schedulers::run_loop loop_;
  QTimer* timer_;
  rxcpp::observe_on_one_worker coordination_;
};

}  // namespace rxqt
