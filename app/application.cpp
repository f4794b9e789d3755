/*
 * Builds the Qt application object and gives it its look. The constructor turns the primary
 * screen's pixel ratio into two resource paths, which apply_style reads and installs as one joined
 * sheet. If the first cannot be read, the second is not tried, and a built-in style, palette and
 * tool-tip rule take over.
 */
#include "app/application.h"

#include <QFile>
#include <QIcon>
#include <QScreen>
#include <QStyleFactory>

namespace vantrell::app {
namespace {

// The whole file, one character per byte; empty when it does not open.
bool read_latin1(const QString& path, QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  text = QString::fromLatin1(file.readAll());
  return true;
}

}  // namespace

// Both tests are strict and their limits differ: ratios of 1.5 and 2.0 switch the second path but
// not yet the first.
StyleSheetPaths style_sheet_paths(double device_pixel_ratio) {
  return {device_pixel_ratio > 2.0 ? ":/css/user@example.com" : ":/css/stylesheet.qss",
          device_pixel_ratio > 1.0 ? ":/assets/user@example.com" : ":/assets/stylesheet.qss"};
}

QPalette apply_dark_palette() {
  QPalette palette;
  const QColor dark(53, 53, 53);
  const QColor light(227, 227, 227);
  const QColor blue(42, 130, 218);
  palette.setColor(QPalette::Base, QColor(43, 43, 43));
  palette.setColor(QPalette::Window, dark);
  palette.setColor(QPalette::WindowText, light);
  palette.setColor(QPalette::AlternateBase, dark);
  palette.setColor(QPalette::ToolTipBase, light);
  palette.setColor(QPalette::ToolTipText, light);
  palette.setColor(QPalette::Text, light);
  palette.setColor(QPalette::Button, dark);
  palette.setColor(QPalette::ButtonText, light);
  palette.setColor(QPalette::BrightText, Qt::red);
  palette.setColor(QPalette::Link, blue);
  palette.setColor(QPalette::Highlight, blue);
  palette.setColor(QPalette::HighlightedText, Qt::black);
  // The two-argument setColor writes every colour group, so this must stay after the ButtonText
  // line above to change inactive windows alone.
  palette.setColor(QPalette::Inactive, QPalette::ButtonText, dark);
  return palette;
}

void apply_style(QApplication& application, const StyleSheetPaths& paths) {
  QString sheet;
  if (read_latin1(paths.sheet, sheet)) {
    QString extra;
    // A second sheet that does not open is ignored. Appended last, its rules win over equally
    // specific ones in the first.
    if (read_latin1(paths.extra, extra)) sheet += "\n" + extra;
    application.setStyleSheet(sheet);
    return;
  }
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(apply_dark_palette());
  application.setStyleSheet(kFallbackStyleSheet);
}

Application::Application(int& argc, char** argv, const std::string& display_name) : QApplication(argc, argv) {
  setApplicationDisplayName(QString::fromStdString(display_name));
  const QScreen* screen = primaryScreen();
  // Without a primary screen the ratio counts as 1.0.
  apply_style(*this, style_sheet_paths(screen ? screen->devicePixelRatio() : 1.0));
  QIcon icon(":/icons/appicon.png");
  if (icon.isNull()) icon = QIcon(":/icons/appicon.icns");
  if (!icon.isNull()) setWindowIcon(icon);
}

}  // namespace vantrell::app
