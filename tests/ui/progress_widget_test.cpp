// The progress rows: the action table, the bar rule, bundle progress, masks, lifetime.
#include "ui/progress_widget.h"

#include <gtest/gtest.h>

#include <QImage>

#include "tests/ui/window_fixture.h"

namespace vantrell::ui {
namespace {

using testing::StateFeed;
using testing::wait_ms;
using state = platform::fetcher::state;

// Checks the progress rows by turning each into a plain value: shown reads a row's three labels
// and its bar into a Shown, which compares field by field and prints readably when a check fails.
// The fixture builds a ProgressWidget on a feed owned by the test, events go in through that feed,
// and the rows are read back once the GUI loop has run. One widget lives through a whole case, so
// what an earlier event wrote stays until a later one changes it.
struct Shown {
  std::string title, status, progress_text;
  int bar;
  friend bool operator==(const Shown&, const Shown&) = default;
};
// GoogleTest uses this to print mismatches, for example as {New Films:|12|n/a|-1}.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "{" << s.title << "|" << s.status << "|" << s.progress_text << "|" << s.bar << "}";
}

// A bar value of -1 means that the bar is reset or was never set, since QProgressBar reports one
// below its minimum of 0 then.
Shown shown(const ProgressWidget::Row& row) {
  return {row.title->text().toStdString(), row.status->text().toStdString(), row.progress_text->text().toStdString(),
          row.bar->value()};
}

class ProgressWidgetTest : public ::testing::Test {
 protected:
  void make(fetcher_mask_mode mask) {
    widget = std::make_unique<ProgressWidget>("c", "s", mask, nullptr, feed.source());
    widget->resize(720, 400);
    widget->show();
    wait_ms(200);  // the subscriptions are registered on workers
  }
  StateFeed feed;
  std::unique_ptr<ProgressWidget> widget;
};

TEST_F(ProgressWidgetTest, ActionTable) {
  make(kFetchAll);
  struct Case {
    state::action_t action;
    Shown film, print, camera;
  };
  const Shown new_film{"New Films:", "checking status", "n/a", -1};
  const Shown new_print{"New Print Media:", "checking status", "n/a", -1};
  const Shown new_camera{"New Cameras:", "checking status", "n/a", -1};
  // The order matters, because all cases run on the same widget and each expectation includes the
  // changes made before it. The film status "12" from {2, 2, 12} stays until {2, 5, 12} turns it
  // into "Update Complete". A check that finishes with 0 also writes "Up to date", and that text
  // remains when {1, 9, 7} later changes only the title and status of the print row.
  const std::vector<Case> cases{
      // Nothing changes for failures, other kinds' finishes or other performs.
      {{3, 2, 5}, new_film, new_print, new_camera},
      {{2, 1, 1}, new_film, new_print, new_camera},
      {{2, 8, 3}, new_film, new_print, new_camera},
      {{2, 11, 3}, new_film, new_print, new_camera},
      {{1, 1, 0}, new_film, new_print, new_camera},
      {{1, 5, 0}, new_film, new_print, new_camera},
      {{1, 7, 0}, new_film, new_print, new_camera},
      {{2, 2, 12}, {"New Films:", "12", "n/a", -1}, new_print, new_camera},
      {{2, 3, 0}, {"New Films:", "12", "n/a", -1}, {"New Print Media:", "0", "Up to date", -1}, new_camera},
      {{2, 4, 0}, {"New Films:", "12", "n/a", -1}, {"New Print Media:", "0", "Up to date", -1},
       {"New Cameras:", "0", "Up to date", -1}},
      {{2, 5, 12}, {"New Films:", "Update Complete", "n/a", -1}, {"New Print Media:", "0", "Up to date", -1},
       {"New Cameras:", "0", "Up to date", -1}},
      {{1, 8, 40}, {"Verify Films:", "40", "n/a", -1}, {"New Print Media:", "0", "Up to date", -1},
       {"New Cameras:", "0", "Up to date", -1}},
      {{1, 9, 7}, {"Verify Films:", "40", "n/a", -1}, {"Verify Print Media:", "7", "Up to date", -1},
       {"New Cameras:", "0", "Up to date", -1}},
      {{1, 10, 25}, {"Verify Films:", "40", "n/a", -1}, {"Verify Print Media:", "7", "Up to date", -1},
       {"Verify Cameras:", "25", "Up to date", -1}},
      {{1, 11, 0}, {"", "", "downloading profiles bundle", -1}, {"Verify Print Media:", "7", "Up to date", -1},
       {"Verify Cameras:", "25", "Up to date", -1}},
  };
  for (const Case& c : cases) {
    feed.action(c.action.type, c.action.kind, c.action.value);
    const std::string at = std::to_string(c.action.type) + "," + std::to_string(c.action.kind);
    EXPECT_EQ(shown(widget->film_row()), c.film) << at;
    EXPECT_EQ(shown(widget->print_row()), c.print) << at;
    EXPECT_EQ(shown(widget->camera_row()), c.camera) << at;
  }
  // The last field replaces the bundle text that the final case left in the row.
  feed.publish(feed.source().film_profile_info, state::profile_info_t{0, "f1", "Warm Stock"});
  EXPECT_EQ(widget->film_row().progress_text->text(), "Warm Stock");
}

TEST_F(ProgressWidgetTest, BarRule) {
  make(kFetchAll);
  struct Case {
    int first, second, expected;
  };
  // A full bar is reset before it takes the next value. For 100 then 150, the reset gives -1 and
  // QProgressBar ignores 150 as above its maximum, so -1 remains; without the reset it would still
  // read 100. A bar at 40 simply moves down to 30.
  for (const Case& c : {Case{100, 30, 30}, Case{40, 30, 30}, Case{100, 100, 100}, Case{100, 150, -1}}) {
    QProgressBar bar;
    ProgressWidget::update_bar(bar, c.first);
    ProgressWidget::update_bar(bar, c.second);
    EXPECT_EQ(bar.value(), c.expected) << c.first << " then " << c.second;
  }
  feed.publish(feed.source().film_progress, 100);
  feed.publish(feed.source().film_progress, 30);
  EXPECT_EQ(widget->film_row().bar->value(), 30);
  // Bundle progress moves the film bar without a reset.
  feed.publish(feed.source().film_progress, 100);
  feed.publish(feed.source().bundle_progress, 37);
  EXPECT_EQ(widget->film_row().bar->value(), 37);
}

TEST_F(ProgressWidgetTest, WithoutCamerasTheirRowsStayEmptyAndUnsubscribed) {
  make(static_cast<fetcher_mask_mode>(kFetchFilms | kFetchPrints));
  // Grid rows 2 and 3 stay empty while row 4 is still filled, so leaving out the cameras does not
  // move later rows up.
  EXPECT_EQ(widget->body()->itemAtPosition(2, 0), nullptr);
  EXPECT_EQ(widget->body()->itemAtPosition(3, 0), nullptr);
  EXPECT_NE(widget->body()->itemAtPosition(4, 0), nullptr);
  EXPECT_FALSE(feed.source().camera_progress.has_observers());
  EXPECT_FALSE(feed.source().camera_profile_info.has_observers());
  // The contrast to the two checks above: subscriptions have been made by now, so the missing
  // camera observers are not just late.
  EXPECT_TRUE(feed.source().print_progress.has_observers());
  EXPECT_FALSE(widget->camera_row().bar->isVisible());
}

TEST_F(ProgressWidgetTest, PublishingAfterTheWidgetIsGoneIsClean) {
  make(kFetchAll);
  // With a settle time of 0 the GUI loop does not run, so work queued for the widget by this event
  // is still pending when the widget is destroyed on the next line. The later publishes run the
  // loop, and the case passes if nothing touches the destroyed widget.
  feed.action(2, 2, 1, 0);
  widget.reset();
  feed.action(2, 2, 3);
  feed.publish(feed.source().film_progress, 50);
  feed.publish(feed.source().film_profile_info, state::profile_info_t{0, "f", "x"});
}

}  // namespace
}  // namespace vantrell::ui
