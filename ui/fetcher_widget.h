#pragma once

#include <QGridLayout>
#include <QPushButton>

#include <memory>
#include <string>

#include "fetcher/state.h"
#include "rx/composite_subscription.h"
#include "ui/app_widget.h"
#include "ui/progress_widget.h"

namespace vantrell::ui {

// Kavrinor's window: the progress rows above a "Close" button and an " OK " button that
// shares its place with the spinner. Busy until the first film or camera check ends (or an
// error is shown); " OK " is enabled once every kind of the mask has passed verification.
// Either button ends the process with status 0.
class FetcherWidget : public AppWidget {
  Q_OBJECT

 public:
  using state = platform::fetcher::state;

  FetcherWidget(std::string container_id, std::string second_text, fetcher_mask_mode mask,
                const state& source = state::instance(), std::string site_url = {});
  // Ends the subscriptions first.
  ~FetcherWidget() override;

  QPushButton& close_button() { return close_; }
  QPushButton& ok_button() { return ok_; }
  ProgressWidget& progress() { return *progress_; }

  // The error box's title for an error_t title.
  static std::string error_title(const std::string& title);

 private:
  void ready();

  fetcher_mask_mode mask_;
  QPushButton close_{"Close"};
  QPushButton ok_{" OK "};
  QGridLayout main_grid_;
  std::unique_ptr<ProgressWidget> progress_;
  std::unique_ptr<QGridLayout> buttons_;
  rxcpp::composite_subscription subscriptions_;
};

}  // namespace vantrell::ui
