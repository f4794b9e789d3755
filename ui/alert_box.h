#pragma once

#include <QMessageBox>

namespace vantrell::ui {

// The modal error box: one "Close" button, 500 x 220 from its first resize on.
class AlertBox : public QMessageBox {
 public:
  AlertBox();

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace vantrell::ui
