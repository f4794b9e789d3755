/*
 * Prepares a widget's opacity fade and leaves it to the caller to start the animation and take
 * ownership of it.
 */
#include "ui/opacity_animation.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>

namespace vantrell::ui {

QPropertyAnimation* opacity_animation(QWidget* widget, int duration_ms, QObject* parent, float from, float to) {
  auto* effect = new QGraphicsOpacityEffect(parent);
  effect->setOpacity(1.0);
  widget->setGraphicsEffect(effect);
  auto* animation = new QPropertyAnimation(effect, "opacity");
  animation->setDuration(duration_ms);
  animation->setStartValue(from);
  animation->setEndValue(to);
  // OutBack runs past the end value before settling on it.
  animation->setEasingCurve(QEasingCurve::OutBack);
  return animation;
}

}  // namespace vantrell::ui
