#pragma once

#include <QPushButton>
#include <QSize>

#include <string>

namespace vantrell::ui {

// A push button drawn by three images beside the program: <name>-normal.png, -pressed.png
// and -hover.png. Fixed at `size`.
class ImageButton : public QPushButton {
 public:
  ImageButton(const std::string& image_name, QSize size);
};

// The compiled-in image ":/images/<name>.png" as a disabled button of fixed size.
class LogoButton : public QPushButton {
 public:
  LogoButton(const std::string& image_name, QSize size = QSize(207, 50));

 private:
  QSize size_{207, 50};
};

}  // namespace vantrell::ui
