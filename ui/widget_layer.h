#pragma once

#include <QGridLayout>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "ui/app_widget.h"
#include "ui/image_buttons.h"

namespace vantrell::ui {

// The window base with a page frame: a header row (the logo left, the open-site button
// right) above a body grid that the derived window fills.
class WidgetLayer : public AppWidget {
  Q_OBJECT

 public:
  // The open-site button opens `site_url` on release; an empty address opens nothing.
  WidgetLayer(std::string container_id, std::string second_text, QWidget* parent, std::string site_url = {});
  ~WidgetLayer() override;

  QGridLayout* body() const { return body_; }
  ImageButton& open_site_button() { return open_site_; }
  LogoButton& logo_button() { return logo_; }

 private:
  QGridLayout* body_;
  QVBoxLayout main_layout_;
  ImageButton open_site_;
  LogoButton logo_;
  std::unique_ptr<QGridLayout> header_;
};

}  // namespace vantrell::ui
