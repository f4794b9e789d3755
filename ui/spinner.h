#pragma once

#include <QLabel>
#include <QMovie>
#include <QSize>

#include <memory>
#include <string>

namespace vantrell::ui {

// A busy indicator: the compiled-in animation ":/images/<name>" in a square of the smaller
// side, centred by its left margin in a label of fixed size. Running is the movie's state.
class Spinner : public QLabel {
 public:
  Spinner(const std::string& image_name, QSize size);

  QMovie* movie() const { return movie_.get(); }
  bool running() const { return movie_->state() == QMovie::Running; }

 private:
  std::unique_ptr<QMovie> movie_;
};

}  // namespace vantrell::ui
