/*
 * Stacks a header above a body grid and leaves the body for the derived window to fill through
 * body(), which is ready once this constructor has run.
 */
#include "ui/widget_layer.h"

#include <QDesktopServices>
#include <QUrl>

namespace vantrell::ui {

WidgetLayer::WidgetLayer(std::string container_id, std::string second_text, QWidget* parent, std::string site_url)
    : AppWidget(std::move(container_id), std::move(second_text), parent),
      body_(new QGridLayout()),
      open_site_("open-site-button", QSize(110, 28)),
      logo_("logo", QSize(207, 50)),
      header_(std::make_unique<QGridLayout>()) {
  main_layout_.setContentsMargins(0, 0, 0, 0);
  header_->setContentsMargins(50, 25, 50, 10);
  body_->setContentsMargins(40, 20, 40, 0);
  open_site_.setProperty("url", true);
  header_->addWidget(&logo_, 0, 0, Qt::AlignLeft | Qt::AlignCenter);
  header_->addWidget(&open_site_, 0, 2, Qt::AlignRight | Qt::AlignCenter);
  main_layout_.addLayout(header_.get(), 0);
  main_layout_.addStretch(0);
  // The layout takes ownership of body_, hence the raw pointer, and gives it 50 shares of the
  // spare height against 1 for the stretch below.
  main_layout_.addLayout(body_, 50);
  main_layout_.addStretch(1);
  setLayout(&main_layout_);
  // The address is captured as a copy because site_url ends with the constructor.
  connect(&open_site_, &QPushButton::released, this, [url = QString::fromStdString(site_url)] {
    if (!url.isEmpty()) QDesktopServices::openUrl(QUrl(url));
  });
}

WidgetLayer::~WidgetLayer() = default;

}  // namespace vantrell::ui
