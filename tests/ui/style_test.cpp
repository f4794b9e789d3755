// The application's look: which sheets a device pixel ratio picks, the compiled-in sheet's
// rules, and the Fusion fallback with the dark palette when no sheet can be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include "app/application.h"

namespace vantrell::app {
namespace {

// Follows the look from a device pixel ratio to a pair of sheet paths, and from those paths to
// what apply_style leaves on the application. The style sheet and palette belong to the one qApp
// that all cases in the process share, so a case that changes them affects those after it. The
// fallback case therefore ends by applying the normal sheets again.
TEST(StyleTest, SheetsFollowTheDevicePixelRatio) {
  struct Case {
    double ratio;
    const char* sheet;
    const char* extra;
  };
  // The two paths switch at different ratios: the extra sheet has already changed at 1.5, while
  // the main sheet is still the same at 2.0 and differs at 2.5.
  for (const Case& c : {Case{1.0, ":/css/stylesheet.qss", ":/assets/stylesheet.qss"},
                        Case{1.5, ":/css/stylesheet.qss", ":/assets/user@example.com"},
                        Case{2.0, ":/css/stylesheet.qss", ":/assets/user@example.com"},
                        Case{2.5, ":/css/user@example.com", ":/assets/user@example.com"}}) {
    const StyleSheetPaths paths = style_sheet_paths(c.ratio);
    EXPECT_EQ(paths.sheet, c.sheet) << c.ratio;
    EXPECT_EQ(paths.extra, c.extra) << c.ratio;
  }
}

TEST(StyleTest, CompiledInSheetsCarryTheWindowRules) {
  // One ratio on each side of the main sheet's switch, so both variants are read. The rules are
  // matched as exact text, spacing included.
  for (double ratio : {1.0, 2.5}) {
    apply_style(*qApp, style_sheet_paths(ratio));
    const QString sheet = qApp->styleSheet();
    for (const char* rule : {"background: #282828", "border-radius: 16px", "QPushButton:disabled",
                             "border-color: #828282", "QProgressBar::chunk", "background: #7D94B0"}) {
      EXPECT_TRUE(sheet.contains(rule)) << rule << " at " << ratio;
    }
    // The longer text ties 14px to the block that ends right before QPushButton:hover; the size
    // alone could match in another rule.
    EXPECT_TRUE(sheet.contains(ratio > 2.0 ? "font-size: 14px;\n}\n\nQPushButton:hover" : "font-size: 15px"));
  }
}

TEST(StyleTest, WithoutTheSheetFusionAndTheDarkPalette) {
  apply_style(*qApp, {":/css/none.qss", ":/assets/none.qss"});
  EXPECT_EQ(qApp->styleSheet(), kFallbackStyleSheet);
  // A sheet wraps the style in a proxy; the style itself shows without one.
  qApp->setStyleSheet("");
  EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
  struct Role {
    QPalette::ColorRole role;
    QColor colour;
  };
  const QPalette palette = QApplication::palette();
  for (const Role& r : {Role{QPalette::Base, {43, 43, 43}}, Role{QPalette::Window, {53, 53, 53}},
                        Role{QPalette::WindowText, {227, 227, 227}}, Role{QPalette::AlternateBase, {53, 53, 53}},
                        Role{QPalette::ToolTipBase, {227, 227, 227}}, Role{QPalette::ToolTipText, {227, 227, 227}},
                        Role{QPalette::Text, {227, 227, 227}}, Role{QPalette::Button, {53, 53, 53}},
                        Role{QPalette::BrightText, Qt::red}, Role{QPalette::Link, {42, 130, 218}},
                        Role{QPalette::Highlight, {42, 130, 218}}, Role{QPalette::HighlightedText, Qt::black}}) {
    EXPECT_EQ(palette.color(QPalette::Active, r.role), r.colour) << int(r.role);
  }
  // ButtonText is checked apart from the table because it differs by group, 227 when active and 53
  // when inactive, and the table reads only the active group.
  EXPECT_EQ(palette.color(QPalette::Active, QPalette::ButtonText), QColor(227, 227, 227));
  EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::ButtonText), QColor(53, 53, 53));
  apply_style(*qApp, style_sheet_paths(1.0));
}

}  // namespace
}  // namespace vantrell::app
