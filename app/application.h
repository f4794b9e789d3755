#pragma once

#include <QApplication>
#include <QPalette>
#include <QString>

#include <string>

namespace vantrell::app {

// The sheets tried for a device pixel ratio: the application sheet, then the additional one
// appended to it when it opens.
struct StyleSheetPaths {
  QString sheet;
  QString extra;
};
StyleSheetPaths style_sheet_paths(double device_pixel_ratio);

// The Fusion style's dark palette.
QPalette apply_dark_palette();

// The tool-tip rule that stands in for the sheet when none can be read.
inline constexpr const char* kFallbackStyleSheet =
    "QToolTip { color: #ffffff; background-color: #2a82da; border: 1px solid white; }";

// Gives the application its look for the ratio: the sheets of `paths` when the first opens,
// else Fusion, the dark palette and the tool-tip rule.
void apply_style(QApplication& application, const StyleSheetPaths& paths);

// The Qt application of Kavrinor: named after the window title, styled for the primary
// screen's device pixel ratio, with the application icon.
class Application : public QApplication {
  Q_OBJECT

 public:
  // The count is held by reference: it must outlive the object.
  Application(int& argc, char** argv, const std::string& display_name);
};

}  // namespace vantrell::app
