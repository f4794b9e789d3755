/*
 * Swaps a spinner and a page by cross-fading their opacity, and shows modal errors. The movie's
 * running state is the only busy flag: spinner_start sets it and spinner_stop clears it, so each
 * ignores a call that finds it already in that state.
 */
#include "ui/app_widget.h"

#include <QParallelAnimationGroup>
#include <QPointer>

#include "rx/qt/from_signal.h"
#include "ui/alert_box.h"
#include "ui/opacity_animation.h"

namespace vantrell::ui {

AppWidget::AppWidget(std::string container_id, std::string second_text, QWidget* parent)
    : QWidget(parent), container_id_(std::move(container_id)), second_text_(std::move(second_text)),
      spinner_("spinner.gif", QSize(207, 30)) {}

AppWidget::~AppWidget() = default;

void AppWidget::spinner_start(QWidget* page, const std::vector<QWidget*>& controls) {
  if (spinner_.running()) return;
  spinner_.show();
  for (QWidget* control : controls) control->setEnabled(false);
  // Parented to the window: a window destroyed mid-fade takes its group along.
  auto* group = new QParallelAnimationGroup(this);
  if (page != nullptr) group->addAnimation(opacity_animation(page, 600, this, 1.0f, 0.0f));
  group->addAnimation(opacity_animation(&spinner_, 300, this, 0.0f, 1.0f));
  spinner_.movie()->start();
  group->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppWidget::spinner_stop(QWidget* page, const std::vector<QWidget*>& controls) {
  if (!spinner_.running()) return;
  auto* group = new QParallelAnimationGroup(this);
  // Weak pointers: a control may be destroyed during the fade, and then reads as null in the
  // handler.
  std::vector<QPointer<QWidget>> held(controls.begin(), controls.end());
  rxqt::signal::from_signal(group, &QAbstractAnimation::finished).subscribe([this, held](long) {
    for (const auto& control : held) {
      if (control) control->setEnabled(true);
    }
    spinner_.hide();
  });
  if (page != nullptr) group->addAnimation(opacity_animation(page, 600, this, 0.0f, 1.0f));
  group->addAnimation(opacity_animation(&spinner_, 300, this, 1.0f, 0.0f));
  group->start(QAbstractAnimation::DeleteWhenStopped);
  // Stopped at once rather than when the fade ends, so running() is already false and a second
  // stop does nothing.
  spinner_.movie()->stop();
}

void AppWidget::show_error(const std::string& message, const std::string& title) {
  AlertBox box;
  box.setFixedHeight(400);
  box.setText(QString::fromStdString(title));
  box.setInformativeText(QString::fromStdString(message));
  // exec() runs a nested event loop, so the GUI thread keeps handling events while the caller
  // waits.
  box.exec();
}

}  // namespace vantrell::ui
