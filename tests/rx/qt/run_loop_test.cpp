#include "rx/qt/run_loop.h"

#include "rx/event_loop.h"
#include "rx/subject.h"
#include "tests/rx/rx_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QTimerEvent>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rxqt {
namespace {

using namespace std::chrono_literals;
using rxcpp::schedulers::time_point;
using vantrell::testing::manual_clock;

// Counts the queued calls that reach an object.
class meta_call_counter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MetaCall) ++count;
    return false;
  }
};

// Processes Qt events until the condition holds (at most five seconds).
bool spin_until(const std::function<bool()>& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// The run loop on virtual time; its timer's timeouts are delivered by hand.
class RunLoopBridgeTest : public ::testing::Test {
 protected:
  RunLoopBridgeTest() { loop.installEventFilter(&meta_calls); }

  QTimer& timer() { return *loop.findChild<QTimer*>(); }
  void timeout() {
    ASSERT_TRUE(timer().isActive());
    QTimerEvent event(timer().timerId());
    QCoreApplication::sendEvent(&timer(), &event);
  }
  void schedule_in(std::chrono::milliseconds delay, std::function<void()> item) {
    worker.schedule(worker.now() + delay, std::move(item));
  }

  std::shared_ptr<manual_clock> clock = std::make_shared<manual_clock>();
  run_loop loop{clock};
  meta_call_counter meta_calls;
  rxcpp::schedulers::worker worker = loop.observe_on_run_loop().get_scheduler().create_worker();
  std::vector<std::string> ran;
};

TEST_F(RunLoopBridgeTest, TimerIsSingleShotPreciseAndIdleWhileTheQueueIsEmpty) {
  EXPECT_TRUE(timer().isSingleShot());
  EXPECT_EQ(timer().timerType(), Qt::PreciseTimer);
  EXPECT_FALSE(timer().isActive());
}

TEST_F(RunLoopBridgeTest, ItemFromAWorkerThreadWakesTheTimerOnceAndRunsOnTheGuiThread) {
  std::thread::id ran_on;
  std::thread([&] {
    worker.schedule([&] { ran_on = std::this_thread::get_id(); });
    worker.schedule([] {});  // not earlier than the first: no second wake-up
  }).join();
  EXPECT_FALSE(timer().isActive());  // only the queued call touches the timer
  QCoreApplication::sendPostedEvents(&loop, QEvent::MetaCall);
  EXPECT_EQ(meta_calls.count, 1);
  ASSERT_TRUE(timer().isActive());
  EXPECT_EQ(timer().interval(), 0);
  clock->advance(1ns);
  ASSERT_TRUE(spin_until([&] { return ran_on != std::thread::id(); }));
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST_F(RunLoopBridgeTest, ItemDueExactlyAtDispatchWaitsForTheNextZeroTimeout) {
  worker.schedule([&] { ran.push_back("now"); });
  EXPECT_EQ(meta_calls.count, 0);  // scheduled on the loop's own thread: no queued call
  EXPECT_EQ(timer().interval(), 0);
  timeout();
  EXPECT_TRUE(ran.empty());
  ASSERT_TRUE(timer().isActive());
  EXPECT_EQ(timer().interval(), 0);
  clock->advance(1ns);
  timeout();
  EXPECT_EQ(ran, std::vector<std::string>{"now"});
  EXPECT_FALSE(timer().isActive());
}

struct earlier_case {
  std::chrono::milliseconds second;
  int interval_after;
};

class RunLoopWakeUpTest : public RunLoopBridgeTest,
                          public ::testing::WithParamInterface<earlier_case> {};

// With the timer waiting 500 ms, only an item due sooner restarts it.
TEST_P(RunLoopWakeUpTest, RestartsTheTimerOnlyForAnEarlierItem) {
  schedule_in(500ms, [] {});
  ASSERT_EQ(timer().interval(), 500);
  schedule_in(GetParam().second, [] {});
  EXPECT_TRUE(timer().isActive());
  EXPECT_EQ(timer().interval(), GetParam().interval_after);
}

INSTANTIATE_TEST_SUITE_P(Delays, RunLoopWakeUpTest,
                         ::testing::Values(earlier_case{100ms, 100}, earlier_case{900ms, 500}));

TEST_F(RunLoopBridgeTest, WakeUpRoundsUpToWholeMilliseconds) {
  worker.schedule(worker.now() + 100ms + 300us, [] {});
  EXPECT_EQ(timer().interval(), 101);
}

TEST_F(RunLoopBridgeTest, DueItemsRunInOneTimeoutInDueOrderAndTheRestRearmsTheTimer) {
  schedule_in(30ms, [&] { ran.push_back("30"); });
  schedule_in(10ms, [&] { ran.push_back("10"); });
  schedule_in(20ms, [&] { ran.push_back("20"); });
  schedule_in(100ms, [&] { ran.push_back("100"); });
  clock->advance(40ms);
  timeout();
  EXPECT_EQ(ran, (std::vector<std::string>{"10", "20", "30"}));
  ASSERT_TRUE(timer().isActive());
  EXPECT_EQ(timer().interval(), 60);
  clock->advance(60ms + 1ns);
  timeout();
  EXPECT_EQ(ran.size(), 4u);
  EXPECT_FALSE(timer().isActive());  // nothing queued: no polling
}

// On the real clock and the real event loop: an item that opens a modal dialog lets the next
// item run while the dialog is open, and neither runs twice.
TEST(RunLoopModalTest, ItemOpeningAModalDialogLetsTheNextItemRun) {
  run_loop loop;
  auto worker = loop.observe_on_run_loop().get_scheduler().create_worker();
  QDialog dialog;
  QTimer::singleShot(5000, &dialog, &QDialog::reject);  // no hang when the next item never runs
  std::vector<std::string> ran;
  worker.schedule([&] {
    ran.push_back("open");
    dialog.exec();
    ran.push_back("closed");
  });
  worker.schedule([&] {
    ran.push_back(dialog.isVisible() ? "next while open" : "next after");
    dialog.accept();
  });
  ASSERT_TRUE(spin_until([&] { return ran.size() >= 3; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"open", "next while open", "closed"}));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(RunLoopInstanceTest, OneInstanceWhoseCoordinationDeliversOnTheGuiThread) {
  EXPECT_EQ(&run_loop::instance(), &run_loop::instance());
  rxcpp::subjects::subject<int> s;
  vantrell::testing::recorder<int> got;
  auto sub = s.get_observable()
                 .subscribe_on(rxcpp::observe_on_event_loop())
                 .observe_on(run_loop::instance().observe_on_run_loop())
                 .subscribe([&](int v) { got.add(v); });
  std::thread([&] { s.get_subscriber().on_next(3); }).join();
  ASSERT_TRUE(spin_until([&] { return !got.values().empty(); }));
  EXPECT_EQ(got.values(), std::vector<int>{3});
  EXPECT_EQ(got.threads(), std::vector<std::thread::id>{std::this_thread::get_id()});
  sub.unsubscribe();
}

}  // namespace
}  // namespace rxqt
