#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace vantrell::ui::testing {

// Receives what QDesktopServices::openUrl would open over https while it lives.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  UrlCatcher() { QDesktopServices::setUrlHandler("https", this, "open"); }
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("https"); }

  QList<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened << url; }
};

}  // namespace vantrell::ui::testing
