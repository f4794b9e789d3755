/*
 * Loads the animation without starting it; callers run it through movie().
 */
#include "ui/spinner.h"

#include <algorithm>

namespace vantrell::ui {

Spinner::Spinner(const std::string& image_name, QSize size)
    : QLabel(nullptr), movie_(std::make_unique<QMovie>(QString::fromStdString(":/images/" + image_name))) {
  // The largest square that fits the label's size: 207 x 30 gives 30 x 30.
  const int side = std::min(size.width(), size.height());
  movie_->setScaledSize(QSize(side, side));
  setAttribute(Qt::WA_NoSystemBackground);
  setMaximumSize(size);
  setMinimumSize(size);
  setMovie(movie_.get());
  const int left = static_cast<int>(double(width()) * 0.5 + double(movie_->scaledSize().width()) * 0.5);
  setContentsMargins(left, 0, 0, 0);
}

}  // namespace vantrell::ui
