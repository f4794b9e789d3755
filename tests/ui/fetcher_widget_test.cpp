// The fetcher window: busy, ready and done as the state machine's events arrive; errors;
// screenshots sampled for the sheet's colours.
#include "ui/fetcher_widget.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include <filesystem>

#include "tests/ui/window_fixture.h"

namespace vantrell::ui {
namespace {

using testing::StateFeed;
using testing::wait_ms;
using state = platform::fetcher::state;

// Drives a FetcherWidget from a state machine that the test owns and checks what the window shows
// in response. A case builds the window with make, publishes events through feed, and then reads
// the spinner, the buttons, the message box or grabbed pixels. Each publish runs on a worker
// thread that is joined, after which the GUI loop runs for the settle time, so expectations are
// read only once the event has had time to arrive.
class FetcherWidgetTest : public ::testing::Test {
 protected:
  // Equal minimum and maximum sizes pin the window at 720 by 480 with all kinds and 720 by 400
  // otherwise, which the screenshot sizes rely on. On a second call the new window is built before
  // the old one is destroyed, and both use the same feed.
  void make(fetcher_mask_mode mask) {
    window = std::make_unique<FetcherWidget>("c", "s", mask, feed.source());
    const int height = mask == kFetchAll ? 480 : 400;
    window->setMinimumSize(720, height);
    window->setMaximumSize(720, height);
    window->show();
    wait_ms(200);
  }
  bool busy() { return window->spinner().running(); }

  // The window's grab, saved under the build folder.
  QImage screenshot(const std::string& name) {
    // The widget is rendered directly rather than read from the screen, so other windows cannot
    // cover it. At pixel ratio 1, widget coordinates index the image unchanged.
    QImage image = window->grab().toImage();
    std::filesystem::create_directories(VANTRELL_SCREENSHOTS);
    image.save(QString::fromStdString(std::string(VANTRELL_SCREENSHOTS) + "/" + name + ".png"));
    return image;
  }

  // Declared before the window, so it is destroyed after it and the streams outlive their
  // subscriber.
  StateFeed feed;
  std::unique_ptr<FetcherWidget> window;
};

TEST_F(FetcherWidgetTest, BusyUntilTheFirstFilmOrCameraCheck) {
  for (int kind : {state::kCheckFilms, state::kCheckCameras}) {
    make(kFetchAll);
    EXPECT_TRUE(busy());
    EXPECT_FALSE(window->close_button().isEnabled());
    EXPECT_FALSE(window->ok_button().isEnabled());
    feed.action(2, state::kCheckPrints, 1);
    EXPECT_TRUE(busy()) << "a print check does not end the busy state";
    // The long settle time outlasts the fade that follows the end of the busy state; the controls
    // are enabled only when that fade is over.
    feed.action(2, kind, 1, 700);
    EXPECT_FALSE(busy()) << kind;
    EXPECT_TRUE(window->close_button().isEnabled());
    EXPECT_FALSE(window->ok_button().isEnabled());
  }
}

TEST_F(FetcherWidgetTest, OkAfterEveryKindPassedVerification) {
  struct Case {
    fetcher_mask_mode mask;
    int needed;
  };
  for (const Case& c : {Case{kFetchAll, 3}, Case{static_cast<fetcher_mask_mode>(kFetchFilms | kFetchCameras), 2}}) {
    make(c.mask);
    // The check that ends the busy state comes first, as in a run; its subscription ends.
    feed.action(2, state::kCheckFilms, 1, 700);
    feed.action(3, state::kVerifyFilms);
    // OK must still be disabled before each finish is sent, so neither the type 3 event above nor
    // a partial count may enable it. With needed at 3 the offsets are 0, 1 and 2; with 2 they are
    // 0 and 1.
    for (int i = 0; i < c.needed; ++i) {
      EXPECT_FALSE(window->ok_button().isEnabled()) << i;
      feed.action(2, state::kVerifyFilms + i % 3, 3);
    }
    wait_ms(700);
    EXPECT_TRUE(window->ok_button().isEnabled());
    EXPECT_FALSE(busy());
  }
}

TEST_F(FetcherWidgetTest, ErrorsAreDebouncedIntoOneBox) {
  make(kFetchAll);
  std::vector<std::pair<QString, QString>> boxes;
  QTimer poll;
  // The modal box runs its own event loop inside wait_ms, and this timer keeps firing there. It
  // records the text and then closes the box, without which the wait would not return.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.emplace_back(box->text(), box->informativeText());
      box->close();
    }
  });
  poll.start(20);
  feed.publish(feed.source().error_stream, state::error_t{"", Error(605, "first")}, 0);
  wait_ms(100);
  // Sent about 100 ms after the first error, inside the debounce time, so one box appears and
  // carries the later text.
  feed.publish(feed.source().error_stream, state::error_t{"", Error(605, "second")}, 1000);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "Kavrinor Error\n");
  EXPECT_TRUE(boxes[0].second.contains("second"));
  wait_ms(700);
  EXPECT_FALSE(busy());
  EXPECT_TRUE(window->close_button().isEnabled());
}

// Pixels of the sheet: background #282828, disabled "Close" in #828282, enabled #A2A2A2,
// filled bars #7D94B0.
TEST_F(FetcherWidgetTest, ScreenshotsShowTheSheetsColours) {
  make(kFetchAll);
  const QImage busy_image = screenshot("busy");
  EXPECT_EQ(busy_image.size(), QSize(720, 480));
  EXPECT_EQ(busy_image.pixelColor(5, 5), QColor(0x28, 0x28, 0x28));
  const QRect close = window->close_button().geometry();
  // One exactly matching pixel is enough, so blended glyph edges do not matter. The loops include
  // bottom and right because QRect counts both as inside.
  auto has_colour = [](const QImage& image, const QRect& area, const QColor& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (image.pixelColor(x, y) == colour) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(has_colour(busy_image, close, QColor(0x82, 0x82, 0x82)));
  feed.action(2, state::kCheckFilms, 0, 700);
  const QImage ready = screenshot("ready");
  EXPECT_TRUE(has_colour(ready, close, QColor(0xA2, 0xA2, 0xA2)));
  for (auto* progress : {&feed.source().film_progress, &feed.source().print_progress, &feed.source().camera_progress}) {
    feed.publish(*progress, 100);
  }
  for (int kind : {state::kVerifyFilms, state::kVerifyPrints, state::kVerifyCameras}) feed.action(2, kind, 1);
  wait_ms(700);
  const QImage done = screenshot("done");
  // The bar's geometry is relative to its parent, so it is shifted by the progress widget's origin
  // in the window to match the grabbed image.
  const QRect bar = window->progress().film_row().bar->geometry().translated(
      window->progress().mapTo(window.get(), QPoint(0, 0)));
  EXPECT_TRUE(has_colour(done, bar, QColor(0x7D, 0x94, 0xB0)));
  make(static_cast<fetcher_mask_mode>(kFetchFilms | kFetchPrints));
  EXPECT_EQ(screenshot("mask-3").size(), QSize(720, 400));
}

}  // namespace
}  // namespace vantrell::ui
