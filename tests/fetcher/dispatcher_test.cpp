/*
 * Checks how a state routes actions to its installed steps. A posted action runs the step of its
 * kind on the state's worker thread, and a finished sign-in posts the profile checks that the mask
 * selects. Recording steps replace the real ones, so the tests can compare which kinds ran, in
 * what order and on which thread.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/fetcher/fetcher_fixture.h"

namespace vantrell::platform::fetcher::testing {
namespace {

constexpr std::initializer_list<std::int32_t> kAllKinds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

void finish_sign_in(const state& s) { s.action_stream.get_subscriber().on_next({2, 1, 0}); }

TEST_F(StateTest, SignInFinishedPostsTheChecksOfTheMaskInCameraFilmPrintOrder) {
  struct Case {
    std::uint32_t mask;
    std::vector<std::int32_t> kinds;
  };
  // Bit 0 selects films (2), bit 1 prints (3) and bit 2 cameras (4). Mask 5 is 4 + 1, so the
  // camera check comes first and the film check second.
  const std::vector<Case> cases = {{7, {4, 2, 3}}, {3, {2, 3}}, {5, {4, 2}}, {1, {2}}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.mask);
    // Declared before the state, so it is destroyed after it; the steps hold a reference to it.
    recorder<step_run> runs;
    state s(module_.containers());
    for (std::int32_t kind : kAllKinds) {
      s.install_step(kind, [&runs, kind](const state&) {
        runs.add({kind, std::this_thread::get_id()});
      });
    }
    s.run(fetcher_mask_mode(test.mask));
    finish_sign_in(s);
    std::vector<std::int32_t> kinds;
    for (const auto& run : settled(runs, test.kinds.size())) kinds.push_back(run.kind);
    EXPECT_EQ(kinds, test.kinds);
  }
}

TEST_F(StateTest, SignInFinishedTwicePostsTheChecksTwice) {
  record_steps(kAllKinds);
  state_->run(kFetchAll);
  finish_sign_in(*state_);
  finish_sign_in(*state_);
  EXPECT_EQ(step_kinds(6), (std::vector<std::int32_t>{4, 2, 3, 4, 2, 3}));
}

TEST_F(StateTest, KindsOutsideTheTableAndOtherEventsAreIgnored) {
  record_steps(kAllKinds);
  state_->run(kFetchAll);
  state_->post_action(0, 0);
  // Steps exist for kinds 1 to 11, so 0 and 12 are the first values past either end.
  state_->post_action(12, 0);
  state_->post_action(-1, 0);
  for (const action_t& other : {action_t{2, 4, 3}, action_t{3, 1, 0}, action_t{2, 11, 0}}) {
    state_->action_stream.get_subscriber().on_next(other);
  }
  state_->post_action(5, 7);  // the dispatcher runs in order: this comes last
  EXPECT_EQ(step_kinds(1), (std::vector<std::int32_t>{5}));
}

class DispatcherConcurrencyTest : public StateTest {};

// Steps posted from many threads at once all run, one at a time, on one worker.
TEST_F(DispatcherConcurrencyTest, EveryStepRunsOnOneWorkerThread) {
  record_steps(kAllKinds);
  state_->run(kFetchAll);
  std::vector<std::thread> posters;
  for (std::int32_t kind : kAllKinds) {
    // kind is captured by value, as the thread may run after the loop has moved on.
    posters.emplace_back([this, kind] { state_->post_action(kind, 0); });
  }
  for (auto& poster : posters) poster.join();
  const auto runs = settled(steps_, 11);
  // The order of the posts is up to the threads, so the kinds go into a set and no order is
  // compared.
  std::set<std::int32_t> kinds;
  for (const auto& run : runs) {
    kinds.insert(run.kind);
    EXPECT_EQ(run.thread, runs.front().thread);
  }
  EXPECT_EQ(kinds.size(), 11u);
  EXPECT_NE(runs.front().thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace vantrell::platform::fetcher::testing
