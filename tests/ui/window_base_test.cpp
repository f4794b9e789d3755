// The window base: spinner transitions, the error box, the header layer's buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QMessageBox>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "tests/ui/url_catcher.h"
#include "tests/ui/window_fixture.h"
#include "ui/alert_box.h"
#include "ui/app_widget.h"
#include "ui/widget_layer.h"

namespace vantrell::ui {
namespace {

using testing::wait_ms;

// Exposes the spinner transitions of AppWidget on a window with a bare page and two buttons, so
// they can be checked without a real screen's content. Starting disables the controls and fades
// the page out; stopping halts the spinner at once but enables the controls only after the fade,
// so the cases wait for set times to look during and after it. The remaining cases check the
// spinner's layout, the modal error box and the header layer's buttons.
class Window : public AppWidget {
 public:
  Window() : AppWidget("container", "second", nullptr) {
    spinner().setParent(this);
    // The page and buttons are both members and Qt children. Members are destroyed before the
    // QWidget base and detach from their parent then, so they are not deleted twice.
    page.setParent(this);
    for (auto& control : buttons) control.setParent(this);
  }
  void start(bool with_page) { spinner_start(with_page ? &page : nullptr, controls()); }
  void stop(bool with_page) { spinner_stop(with_page ? &page : nullptr, controls()); }
  std::vector<QWidget*> controls() { return {&buttons[0], &buttons[1]}; }
  int groups() const { return static_cast<int>(findChildren<QParallelAnimationGroup*>().size()); }
  // Returns -1 when the page has no opacity effect, a value that no real opacity can have.
  double page_opacity() const {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page.graphicsEffect());
    return effect ? effect->opacity() : -1.0;
  }
  bool controls_enabled() const { return buttons[0].isEnabled() && buttons[1].isEnabled(); }

  QWidget page;
  QPushButton buttons[2];
};

TEST(WindowBaseTest, StartTwiceMakesOneGroupAndRestsAtZero) {
  Window window;
  window.show();
  window.start(true);
  // Comes while the first fade is still running and must not add a second animation group.
  window.start(true);
  EXPECT_EQ(window.groups(), 1);
  EXPECT_TRUE(window.spinner().running());
  EXPECT_FALSE(window.controls_enabled());
  wait_ms(700);
  EXPECT_DOUBLE_EQ(window.page_opacity(), 0.0);
  // Opacity does not affect visibility: the page is fully transparent but not hidden.
  EXPECT_TRUE(window.page.isVisible());
}

TEST(WindowBaseTest, StopWhileIdleChangesNothing) {
  Window window;
  // Disabled by hand so that a stop which wrongly did its work would show up by enabling it.
  window.buttons[0].setEnabled(false);
  window.stop(true);
  EXPECT_EQ(window.groups(), 0);
  EXPECT_FALSE(window.buttons[0].isEnabled());
}

TEST(WindowBaseTest, StopFadesThePageInAndEnablesTheControlsAfterwards) {
  for (bool with_page : {true, false}) {
    Window window;
    window.show();
    window.start(with_page);
    // Shorter than the fade, so the stop arrives while the page is still fading out.
    wait_ms(50);
    window.stop(with_page);
    EXPECT_FALSE(window.spinner().running());
    EXPECT_FALSE(window.controls_enabled()) << "enabled only when the fade ends";
    wait_ms(with_page ? 700 : 400);
    EXPECT_TRUE(window.controls_enabled()) << with_page;
    EXPECT_FALSE(window.spinner().isVisible()) << with_page;
    if (with_page) {
      EXPECT_DOUBLE_EQ(window.page_opacity(), 1.0);
    }
  }
}

TEST(WindowBaseTest, WindowDestroyedMidFadeIsLeftAlone) {
  auto window = std::make_unique<Window>();
  window->show();
  window->start(true);
  wait_ms(20);
  window->stop(true);
  window.reset();
  // Runs the loop past the time the fade would have ended, so a late callback into the destroyed
  // window would surface here.
  wait_ms(700);
}

TEST(WindowBaseTest, SpinnerIsCentredByItsLeftMargin) {
  struct Case {
    QSize size;
    int left;
  };
  // Both margins equal half of the width plus 30, rounded down: (207 + 30) / 2 gives 118 and (30 +
  // 30) / 2 gives 30.
  for (const Case& c : {Case{QSize(207, 30), 118}, Case{QSize(30, 30), 30}}) {
    Spinner spinner("spinner.gif", c.size);
    EXPECT_EQ(spinner.contentsMargins().left(), c.left);
    EXPECT_EQ(spinner.size(), c.size);
    EXPECT_TRUE(spinner.movie()->isValid());
    EXPECT_EQ(spinner.movie()->frameCount(), 12);
  }
}

TEST(WindowBaseTest, ErrorBoxIs500By220WithOneCloseButton) {
  Window window;
  QSize seen;
  QStringList buttons;
  QString text;
  // Scheduled before show_error because that call blocks until the box is closed. The timer fires
  // inside the box's own loop, copies what is needed while the box exists, and closes it.
  QTimer::singleShot(300, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = box->size();
    text = box->text() + "|" + box->informativeText();
    for (QAbstractButton* button : box->buttons()) buttons << button->text().remove('&');
    box->close();
  });
  window.show_error("the message", "The Title");
  EXPECT_EQ(seen, QSize(500, 220));
  EXPECT_EQ(buttons, QStringList{"Close"});
  EXPECT_EQ(text, "The Title|the message");
}

TEST(WindowBaseTest, OpenSiteOpensOnReleaseAndTheLogoStaysDisabled) {
  testing::UrlCatcher catcher;
  WidgetLayer layer("container", "second", nullptr, "https://site.invalid/page");
  layer.show();
  emit layer.open_site_button().pressed();
  QApplication::processEvents();
  EXPECT_TRUE(catcher.opened.isEmpty());
  // Two releases must open the page twice; repeated requests are not merged.
  for (int i = 0; i < 2; ++i) emit layer.open_site_button().released();
  QApplication::processEvents();
  EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl("https://site.invalid/page"), QUrl("https://site.invalid/page")}));
  EXPECT_EQ(layer.open_site_button().size(), QSize(110, 28));
  EXPECT_FALSE(layer.logo_button().isEnabled());
  EXPECT_EQ(layer.logo_button().size(), QSize(207, 50));
  int clicks = 0;
  QObject::connect(&layer.logo_button(), &QPushButton::clicked, [&] { ++clicks; });
  // A click on a disabled button emits nothing, so the counter stays at 0.
  layer.logo_button().click();
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace vantrell::ui
