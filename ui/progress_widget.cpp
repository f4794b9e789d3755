/*
 * Shows each profile kind as two lines of labels and a bar. The constructor lays out the rows of
 * the kinds in the mask, then subscribes to the source: progress values move the bars, report
 * captions become the progress text, and actions reach on_action(), which rewrites titles, counts
 * and states. The handlers touch member widgets, so all subscriptions share one lifetime that the
 * destructor ends.
 */
#include "ui/progress_widget.h"

#include <limits>

#include "ui/gui_streams.h"

namespace vantrell::ui {
namespace {

using state = platform::fetcher::state;

QString count(std::uint64_t value) { return QString::number(value); }

// A percentage as the bar's value; one past int's range is still outside the bar's.
int bar_value(state::progress_t percent) {
  // setValue() ignores a value outside the bar's range, so 250 goes through the clamp unchanged
  // and moves nothing; the clamp only keeps a huge value from changing in the cast to int.
  return static_cast<int>(std::min<state::progress_t>(percent, std::numeric_limits<int>::max()));
}

// The four labels of a row; the film row's cells are also centred vertically.
void fill_row(QGridLayout& grid, QLabel& title, QLabel& status, QLabel& progress_title, QLabel& progress_text,
              bool centred) {
  const Qt::Alignment v = centred ? Qt::AlignVCenter : Qt::Alignment();
  grid.addWidget(&title, 0, 0, Qt::AlignRight | v);
  grid.addWidget(&status, 0, 1, Qt::AlignLeft | v);
  grid.addWidget(&progress_title, 1, 0, Qt::AlignRight | v);
  grid.addWidget(&progress_text, 1, 1, Qt::AlignLeft | v);
}

}  // namespace

ProgressBar::~ProgressBar() = default;

void ProgressWidget::update_bar(QProgressBar& bar, state::progress_t percent) {
  // reset() sets the value to one below the minimum, -1 for a 0 to 100 bar, which draws as empty.
  // At 100, a new 5 goes by way of -1, so a second run starts from an empty bar.
  if (bar.value() >= bar.maximum()) bar.reset();
  bar.setValue(bar_value(percent));
}

ProgressWidget::ProgressWidget(std::string container_id, std::string second_text, fetcher_mask_mode mask,
                               QWidget* parent, const state& source, std::string site_url)
    : WidgetLayer(std::move(container_id), std::move(second_text), parent, std::move(site_url)),
      mask_(mask),
      film_grid_(std::make_unique<QGridLayout>()),
      camera_grid_(std::make_unique<QGridLayout>()),
      print_grid_(std::make_unique<QGridLayout>()) {
  for (QGridLayout* grid : {film_grid_.get(), camera_grid_.get(), print_grid_.get()}) {
    // Equal column widths keep the rows of the three separate grids aligned.
    grid->setColumnMinimumWidth(0, 90);
    grid->setColumnMinimumWidth(1, 400);
    grid->setColumnStretch(1, 2);
  }
  film_grid_->setContentsMargins(0, 0, 0, 0);
  camera_grid_->setContentsMargins(0, 10, 0, 0);
  print_grid_->setContentsMargins(0, 10, 0, 0);
  // Body rows are fixed per kind: films 0 and 1, cameras 2 and 3, prints 4 and 5. A kind outside
  // the mask stays out of the layout and is not shown, though on_action() may still write to its
  // labels.
  if (mask_ & kFetchFilms) {
    fill_row(*film_grid_, film_title_, film_status_, film_progress_title_, film_progress_text_, true);
    body()->addLayout(film_grid_.get(), 0, 0);
    body()->addWidget(&film_bar_, 1, 0);
  }
  if (mask_ & kFetchCameras) {
    fill_row(*camera_grid_, camera_title_, camera_status_, camera_progress_title_, camera_progress_text_, false);
    body()->addLayout(camera_grid_.get(), 2, 0);
    body()->addWidget(&camera_bar_, 3, 0);
  }
  if (mask_ & kFetchPrints) {
    fill_row(*print_grid_, print_title_, print_status_, print_progress_title_, print_progress_text_, false);
    body()->addLayout(print_grid_.get(), 4, 0);
    body()->addWidget(&print_bar_, 5, 0);
  }

  const auto& lifetime = subscriptions_;
  // Bundle progress drives the film bar whatever the mask says, and without the reset of
  // update_bar().
  on_gui_thread(source.bundle_progress).subscribe(lifetime, [this](state::progress_t p) {
    film_bar_.setValue(bar_value(p));
  });
  // Each kind: its progress on its bar, its reports' captions as its progress text.
  const auto follow = [&](fetcher_mask_mode bit, const rxcpp::subjects::subject<state::progress_t>& progress,
                          const rxcpp::subjects::subject<state::profile_info_t>& reports, QProgressBar& bar,
                          QLabel& text) {
    if (!(mask_ & bit)) return;
    // bar and text refer to members, so the captured references stay valid after follow() returns.
    on_gui_thread(progress).subscribe(lifetime, [&bar](state::progress_t p) { update_bar(bar, p); });
    on_gui_thread(reports).subscribe(lifetime, [&text](const state::profile_info_t& report) {
      text.setText(QString::fromStdString(report.caption));
    });
  };
  follow(kFetchFilms, source.film_progress, source.film_profile_info, film_bar_, film_progress_text_);
  follow(kFetchPrints, source.print_progress, source.print_profile_info, print_bar_, print_progress_text_);
  follow(kFetchCameras, source.camera_progress, source.camera_profile_info, camera_bar_, camera_progress_text_);
  on_gui_thread(source.action_stream).subscribe(lifetime, [this](const state::action_t& a) { on_action(a); });
}

ProgressWidget::~ProgressWidget() { subscriptions_.unsubscribe(); }

// Types 1 and 2 are handled as the start and the end of a step; others change nothing. The range
// tests rely on the film, print and camera kinds of a step being contiguous, and they run before
// row(), whose default case takes whatever is left as cameras.
void ProgressWidget::on_action(const state::action_t& action) {
  struct RowWords {
    QLabel* title;
    QLabel* status;
    QLabel* progress_text;
    const char* verify_title;
  };
  const auto row = [&](std::int32_t kind) -> RowWords {
    switch (kind) {
      case state::kCheckFilms: case state::kFetchFilmsStep: case state::kVerifyFilms:
        return {&film_title_, &film_status_, &film_progress_text_, "Verify Films:"};
      case state::kCheckPrints: case state::kFetchPrintsStep: case state::kVerifyPrints:
        return {&print_title_, &print_status_, &print_progress_text_, "Verify Print Media:"};
      default:
        return {&camera_title_, &camera_status_, &camera_progress_text_, "Verify Cameras:"};
    }
  };
  const std::int32_t kind = action.kind;
  if (action.type == 1) {
    if (kind >= state::kVerifyFilms && kind <= state::kVerifyCameras) {
      const RowWords words = row(kind);
      words.title->setText(words.verify_title);
      words.status->setText(count(action.value));
    } else if (kind == state::kDownloadBundle) {
      // The bundle has no row of its own, so the film row is blanked and borrowed; a later film
      // verification sets its title again.
      film_title_.setText("");
      film_status_.setText("");
      film_progress_text_.setText("downloading profiles bundle");
    }
  } else if (action.type == 2) {
    if (kind >= state::kCheckFilms && kind <= state::kCheckCameras) {
      const RowWords words = row(kind);
      // A count of 0 shows "Up to date" and a status of 0; a count of 3 changes only the status,
      // to 3.
      if (action.value == 0) words.progress_text->setText("Up to date");
      words.status->setText(count(action.value));
    } else if (kind >= state::kFetchFilmsStep && kind <= state::kFetchCamerasStep) {
      row(kind).status->setText("Update Complete");
    }
  }
}

}  // namespace vantrell::ui
