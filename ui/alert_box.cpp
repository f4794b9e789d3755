/*
 * Builds a message box with a single Close button and fixes its size whenever it is resized.
 */
#include "ui/alert_box.h"

#include <QGridLayout>
#include <QSpacerItem>

namespace vantrell::ui {

AlertBox::AlertBox() : QMessageBox(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Close, nullptr) {
  setMinimumSize(500, 350);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    // The spacer spans every column of a new bottom row, so the grid asks for at least 500 pixels
    // of width.
    grid->addItem(new QSpacerItem(500, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
}

void AlertBox::resizeEvent(QResizeEvent* event) {
  QMessageBox::resizeEvent(event);
  setFixedWidth(500);
  setFixedHeight(220);
}

}  // namespace vantrell::ui
