/*
 * Draws buttons through style sheets, with border images stretched over a fixed size; one class
 * loads its images from the program's folder, the other from the compiled-in resources.
 */
#include "ui/image_buttons.h"

#include <QCoreApplication>

namespace vantrell::ui {

ImageButton::ImageButton(const std::string& image_name, QSize size) : QPushButton(nullptr) {
  const QString base = QCoreApplication::applicationDirPath() + "/" + QString::fromStdString(image_name);
  // The hover rule excludes :pressed, so the two states never compete for the image.
  setStyleSheet("*{border-image: url(" + base + "-normal.png) 0 0 0 0 stretch;} " + ":pressed{border-image: url(" +
                base + "-pressed.png) 0 0 0 0 stretch;}" + ":hover:!pressed{border-image: url(" + base +
                "-hover.png) 0 0 0 0 stretch;}");
  setMaximumSize(size);
  setMinimumSize(size);
  setProperty("image", true);
}

LogoButton::LogoButton(const std::string& image_name, QSize size) : QPushButton(nullptr), size_(size) {
  setStyleSheet("*{border-image: url(:/images/" + QString::fromStdString(image_name) +
                ".png) 0 0 0 0 stretch stretch;} ");
  setMinimumSize(size_);
  setMaximumSize(size_);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Disabled, the logo is only a picture: it takes no clicks.
  setDisabled(true);
  setProperty("image", true);
}

}  // namespace vantrell::ui
