#pragma once

#include <QPropertyAnimation>
#include <QWidget>

namespace vantrell::ui {

// A new opacity effect (parent `parent`, opacity 1) installed on the widget, replacing its
// effect, and an unparented OutBack animation of its opacity from `from` to `to`.
QPropertyAnimation* opacity_animation(QWidget* widget, int duration_ms, QObject* parent, float from, float to);

}  // namespace vantrell::ui
