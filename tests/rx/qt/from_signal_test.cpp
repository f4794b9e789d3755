/*
 * Checks that a Qt signal turned into an observable delivers a count from 0, completes when its
 * sender is destroyed and goes quiet after unsubscribing. An animation moved to its end by hand is
 * the sender, so no event loop has to run.
 */
#include "rx/qt/from_signal.h"

#include <gtest/gtest.h>

#include <QVariantAnimation>

#include <vector>

namespace rxqt::signal {
namespace {

// Runs an animation to its end, which emits `finished`.
void finish(QVariantAnimation& animation) {
  animation.start();
  // Reaching the full duration stops the animation inside this call, so the signal is emitted
  // before it returns.
  animation.setCurrentTime(animation.duration());
}

TEST(FromSignalTest, CountsEmissionsAndCompletesWhenTheSenderIsDestroyed) {
  auto* animation = new QVariantAnimation;
  animation->setDuration(10);
  finish(*animation);  // before the subscription: not seen
  std::vector<long> got;
  bool completed = false;
  auto sub = from_signal(animation, &QAbstractAnimation::finished)
                 .subscribe([&](long v) { got.push_back(v); }, [&] { completed = true; });
  finish(*animation);
  finish(*animation);
  EXPECT_EQ(got, (std::vector<long>{0, 1}));
  EXPECT_FALSE(completed);
  delete animation;
  EXPECT_TRUE(completed);
  EXPECT_FALSE(sub.is_subscribed());
}

TEST(FromSignalTest, EachSubscriptionCountsFromZeroAndUnsubscribingDisconnects) {
  QVariantAnimation animation;
  animation.setDuration(10);
  std::vector<long> first, second;
  auto a = from_signal(&animation, &QAbstractAnimation::finished)
               .subscribe([&](long v) { first.push_back(v); });
  finish(animation);
  // Joins after one emission and still starts at 0, so the count belongs to the subscription and
  // not to the sender.
  auto b = from_signal(&animation, &QAbstractAnimation::finished)
               .subscribe([&](long v) { second.push_back(v); });
  a.unsubscribe();
  finish(animation);
  EXPECT_EQ(first, std::vector<long>{0});
  EXPECT_EQ(second, std::vector<long>{0});
}

}  // namespace
}  // namespace rxqt::signal
