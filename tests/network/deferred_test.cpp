/*
 * Checks that events raised on a Deferred holder are kept until its completion callback is
 * attached, then delivered in the order they were raised, and that completion ends delivery and
 * releases the callbacks. The tests build records from an id and let callbacks append lines of
 * text to a vector, so order and content are compared as plain strings. The last test does the
 * same with two raising threads and an attaching one.
 */
#include "network/deferred.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "src/common/profile/profile_info_protocol.h"

namespace vantrell {
namespace {

using Holder = Deferred<const network::ProfileInfoProtocol>;

network::ProfileInfoProtocol record(const std::string& id) {
  network::ProfileInfoProtocol r;
  r.id = id;
  return r;
}

// on_complete comes last in the chain because attaching it starts the delivery of kept events; the
// other callbacks must be in place by then. They hold events by reference, so the vector must
// outlive the delivery.
void attach(Holder& holder, std::vector<std::string>& events) {
  holder
      .on_progress([&](std::uint64_t, std::uint64_t received, std::uint64_t, std::uint64_t) {
        events.push_back("progress " + std::to_string(received));
      })
      .on_profile_updated(
          [&](const network::ProfileInfoProtocol& r) { events.push_back("updated " + r.id); })
      .on_profile_info(
          [&](const network::ProfileInfoProtocol& r) { events.push_back("info " + r.id); })
      .on_error([&](const Error& e) { events.push_back("error " + e.message()); })
      .on_complete([&] { events.push_back("complete"); });
}

TEST(DeferredTest, EarlyEventsWaitForTheCompletionCallback) {
  Holder holder;
  std::vector<std::string> events;
  holder.raise_profile_updated(record("a"));
  holder.raise_progress(9, 4, 1, 0);
  holder.raise_error(Error());  // code 0 is no event
  holder.raise_error(Error(400, "failed"));
  // attach sets this callback again below; the expected "updated a" instead of "early a" shows
  // that the later one replaces it.
  holder.on_profile_updated(
      [&](const network::ProfileInfoProtocol& r) { events.push_back("early " + r.id); });
  EXPECT_TRUE(events.empty());  // kept until on_complete is attached
  attach(holder, events);
  EXPECT_EQ(events, (std::vector<std::string>{"updated a", "progress 4", "error failed"}));
  holder.raise_profile_info(record("a"));
  holder.raise_complete();
  // After the completion nothing more is delivered: neither this record nor the second completion
  // shows up in the list.
  holder.raise_profile_info(record("late"));
  holder.raise_complete();
  EXPECT_EQ(events, (std::vector<std::string>{"updated a", "progress 4", "error failed", "info a",
                                              "complete"}));
}

TEST(DeferredTest, CompletionReleasesTheCallbacks) {
  Holder holder;
  auto captured = std::make_shared<int>(1);
  const std::weak_ptr<int> watch = captured;
  holder.on_error([captured](const Error&) {}).on_complete([captured] {});
  // From here only the copies captured by the two callbacks keep the int alive, so watch tells
  // whether the holder still has them.
  captured.reset();
  EXPECT_FALSE(watch.expired());
  holder.raise_complete();
  EXPECT_TRUE(watch.expired());
}

// An event raised from a callback comes after the one being delivered.
TEST(DeferredTest, EventsRaisedByCallbacksKeepTheirOrder) {
  Holder holder;
  std::vector<std::string> events;
  holder.on_profile_updated([&](const network::ProfileInfoProtocol& r) {
    events.push_back("updated " + r.id);
    holder.raise_profile_info(r);
  });
  holder.on_profile_info(
      [&](const network::ProfileInfoProtocol& r) { events.push_back("info " + r.id); });
  holder.on_complete([&] { events.push_back("complete"); });
  holder.raise_profile_updated(record("a"));
  holder.raise_complete();
  EXPECT_EQ(events, (std::vector<std::string>{"updated a", "info a", "complete"}));
}

// Two raising threads and an attaching one: every event once, each thread's in its order,
// the completion last.
TEST(DeferredConcurrencyTest, RaisingAndAttachingAtOnce) {
  constexpr int kEvents = 200;
  for (int run = 0; run < 100; ++run) {
    auto holder = std::make_shared<Holder>();
    std::vector<std::string> events;  // written only by the delivering call
    const auto raise = [&](const std::string& name) {
      for (int i = 0; i < kEvents; ++i)
        holder->raise_profile_updated(record(name + std::to_string(i)));
    };
    std::thread first(raise, "a"), second(raise, "b");
    std::thread attaching([&] { attach(*holder, events); });
    first.join();
    second.join();
    // Raised after both joins, so that no record can come after the completion. The attaching
    // thread may still be delivering, which is why events is read only once it has been joined
    // too.
    holder->raise_complete();
    attaching.join();
    ASSERT_EQ(events.size(), 2u * kEvents + 1);
    EXPECT_EQ(events.back(), "complete");
    int next_a = 0, next_b = 0;
    for (std::size_t i = 0; i + 1 < events.size(); ++i) {
      const std::string& e = events[i];
      // "updated " has eight characters, so e[8] is the thread's letter: "updated b17" must meet
      // next_b at 17. A counter for each thread allows any interleaving but catches a lost,
      // repeated or reordered event.
      int& next = e[8] == 'a' ? next_a : next_b;
      ASSERT_EQ(e, "updated " + std::string(1, e[8]) + std::to_string(next)) << run;
      ++next;
    }
  }
}

}  // namespace
}  // namespace vantrell
