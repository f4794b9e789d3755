#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

#include <memory>
#include <string>

#include "fetcher/state.h"
#include "rx/composite_subscription.h"
#include "ui/widget_layer.h"

namespace vantrell::ui {

// The toolkit's progress bar, 0 to 100, empty until the first value.
class ProgressBar : public QProgressBar {
 public:
  ProgressBar() = default;
  ~ProgressBar() override;
};

// One row per profile kind of the mask (title and count or state, progress title and text,
// a bar), fed by the state machine's action, progress and report streams on the GUI thread.
class ProgressWidget : public WidgetLayer {
  Q_OBJECT

 public:
  using state = platform::fetcher::state;

  ProgressWidget(std::string container_id, std::string second_text, fetcher_mask_mode mask, QWidget* parent,
                 const state& source, std::string site_url = {});
  // Ends the subscriptions first: nothing is delivered to a destroyed widget.
  ~ProgressWidget() override;

  struct Row {
    QLabel* title;
    QLabel* status;
    QLabel* progress_text;
    ProgressBar* bar;
  };
  Row film_row() { return {&film_title_, &film_status_, &film_progress_text_, &film_bar_}; }
  Row camera_row() { return {&camera_title_, &camera_status_, &camera_progress_text_, &camera_bar_}; }
  Row print_row() { return {&print_title_, &print_status_, &print_progress_text_, &print_bar_}; }

  // A reset first when the bar stands at its maximum, then the value.
  static void update_bar(QProgressBar& bar, state::progress_t percent);

 private:
  void on_action(const state::action_t& action);

  fetcher_mask_mode mask_;
  QLabel film_title_{"New Films:"};
  QLabel film_status_{"checking status"};
  QLabel camera_title_{"New Cameras:"};
  QLabel camera_status_{"checking status"};
  QLabel print_title_{"New Print Media:"};
  QLabel print_status_{"checking status"};
  QLabel film_progress_title_{"Progress:"};
  QLabel film_progress_text_{"n/a"};
  ProgressBar film_bar_;
  QLabel camera_progress_title_{"Progress:"};
  QLabel camera_progress_text_{"n/a"};
  ProgressBar camera_bar_;
  QLabel print_progress_title_{"Progress:"};
  QLabel print_progress_text_{"n/a"};
  ProgressBar print_bar_;
  std::unique_ptr<QGridLayout> film_grid_;
  std::unique_ptr<QGridLayout> camera_grid_;
  std::unique_ptr<QGridLayout> print_grid_;
  rxcpp::composite_subscription subscriptions_;
};

}  // namespace vantrell::ui
