/*
 * Runs the window around the download: it starts busy, and three subscriptions on the state's
 * streams can end that. A shown error or the first finished film or camera check calls ready(), as
 * does the last awaited verification, which also enables the OK button. Whichever comes first
 * stops the spinner, and spinner_stop ignores the later calls. The handlers use the window's
 * members, so the destructor unsubscribes before those go.
 */
#include "ui/fetcher_widget.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "ui/gui_streams.h"

namespace vantrell::ui {
namespace {

using state = platform::fetcher::state;

int enabled_kinds(fetcher_mask_mode mask) {
  return ((mask & kFetchFilms) ? 1 : 0) + ((mask & kFetchPrints) ? 1 : 0) + ((mask & kFetchCameras) ? 1 : 0);
}

// The normal end of the program: at once, with status 0, while transfer threads may run.
[[noreturn]] void end_program() {
  std::fflush(stdout);
  // _Exit runs no static destructors or atexit handlers, so threads still working never meet
  // destroyed statics; it need not flush stdio either, hence the fflush.
  std::_Exit(0);
}

// A lifetime that ends with the window's, and alone once its stream completes: a subscriber
// ends the lifetime it is given when take() completes it.
rxcpp::composite_subscription part_of(const rxcpp::composite_subscription& window) {
  rxcpp::composite_subscription part;
  window.add(part);
  return part;
}

}  // namespace

std::string FetcherWidget::error_title(const std::string& title) {
  return title.empty() ? "Kavrinor Error\n" : title;
}

FetcherWidget::FetcherWidget(std::string container_id, std::string second_text, fetcher_mask_mode mask,
                             const state& source, std::string site_url)
    : AppWidget(container_id, second_text, nullptr), mask_(mask) {
  // The base was given copies of both strings because they are moved from here.
  progress_ = std::make_unique<ProgressWidget>(std::move(container_id), std::move(second_text), mask_, this, source,
                                               std::move(site_url));
  buttons_ = std::make_unique<QGridLayout>();
  main_grid_.setContentsMargins(0, 0, 0, 25);
  setLayout(&main_grid_);
  buttons_->addWidget(&close_, 0, 0, Qt::AlignLeft);
  buttons_->addWidget(&spinner(), 0, 1, Qt::AlignRight);
  buttons_->addWidget(&ok_, 0, 1, Qt::AlignRight);
  // spinner_start returns early while the movie runs, so the movie has to be idle before the call
  // below.
  spinner().movie()->stop();
  buttons_->setContentsMargins(50, 5, 50, 0);
  main_grid_.addWidget(progress_.get(), 0, 0);
  main_grid_.addLayout(buttons_.get(), 1, 0);
  close_.setEnabled(false);
  ok_.setEnabled(false);
  connect(&close_, &QAbstractButton::released, &close_, [] { end_program(); }, Qt::DirectConnection);
  connect(&ok_, &QAbstractButton::released, &ok_, [] { end_program(); }, Qt::DirectConnection);
  spinner_start(&ok_, {&close_});

  // Only the last error of a burst is shown, after 333 ms of quiet: errors at 0, 100 and 200 ms
  // give one box at about 533 ms.
  on_gui_thread(source.error_stream)
      .debounce(std::chrono::milliseconds(333), rxqt::run_loop::instance().observe_on_run_loop())
      .subscribe(part_of(subscriptions_), [this](const state::error_t& error) {
        show_error(error.error.message(), error_title(error.title));
        ready();
      });
  on_gui_thread(source.action_stream)
      .filter([](const state::action_t& a) {
        return a.type == 2 && (a.kind == state::kCheckFilms || a.kind == state::kCheckCameras);
      })
      .take(1)
      .subscribe(part_of(subscriptions_), [this](const state::action_t&) { ready(); });
  // Only the n-th finished verification gets through: with three kinds, take(3) and skip(2) leave
  // the third. Events are counted, not kinds, so this relies on one per enabled kind.
  const int n = enabled_kinds(mask_);
  on_gui_thread(source.action_stream)
      .filter([](const state::action_t& a) {
        return a.type == 2 && a.kind >= state::kVerifyFilms && a.kind <= state::kVerifyCameras;
      })
      .take(static_cast<std::size_t>(n))
      .skip(static_cast<std::size_t>(n > 0 ? n - 1 : 0))
      .subscribe(part_of(subscriptions_), [this](const state::action_t&) {
        ready();
        ok_.setEnabled(true);
      });
}

FetcherWidget::~FetcherWidget() { subscriptions_.unsubscribe(); }

void FetcherWidget::ready() { spinner_stop(&ok_, {&close_}); }

}  // namespace vantrell::ui
