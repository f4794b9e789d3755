#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "ui/spinner.h"

namespace vantrell::ui {

// The base of Kavrinor's windows: a busy spinner that swaps places with a page through two
// opacity transitions, and a modal error box.
class AppWidget : public QWidget {
  Q_OBJECT

 public:
  AppWidget(std::string container_id, std::string second_text, QWidget* parent);
  ~AppWidget() override;

  // Shows `title` (bold) and `message` in an AlertBox; returns when it is closed.
  void show_error(const std::string& message, const std::string& title);

  const std::string& container_id() const { return container_id_; }
  Spinner& spinner() { return spinner_; }

 protected:
  // Fades the page out (600 ms) and the spinner in (300 ms) and disables the controls;
  // nothing while the spinner runs. `page` may be null.
  void spinner_start(QWidget* page, const std::vector<QWidget*>& controls);
  // Fades the page in and the spinner out; once that ends, enables the controls and hides
  // the spinner. Nothing while the spinner is idle. `page` may be null.
  void spinner_stop(QWidget* page, const std::vector<QWidget*>& controls);

 private:
  std::string container_id_;
  std::string second_text_;
  Spinner spinner_;
};

}  // namespace vantrell::ui
