// Kavrinor: brings the user's film, print-media and camera profiles up to date in one
// window, started by the plug-in with the container and the kinds to handle.
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/application.h"
#include "app/launch_options.h"
#include "fetcher/app_settings.h"
#include "fetcher/container_module.h"
#include "fetcher/state.h"
#include "ui/fetcher_widget.h"

int main(int argc, char** argv) {
  using namespace vantrell;
  const auto options = app::parse_launch_options(argc, argv);
  if (!options) return 0;
  const std::string title = app::title_text(*options, app::profiles_test_mode());

  // Process-wide objects (state, container module, transfer threads) are never destroyed:
  // the process ends by _Exit, from a window button or below.
  auto application = std::make_unique<app::Application>(argc, argv, title);
  if (argc == 1) {
    QMessageBox box(QMessageBox::Warning, "Kavrinor", "Please launch Kavrinor from within the host application",
                    QMessageBox::Ok, nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.exec();
    application.reset();
    std::fflush(stdout);
    std::_Exit(0);
  }

  const auto mask = static_cast<fetcher_mask_mode>(options->mask);
  auto& state = platform::fetcher::state::instance();
  auto window = std::make_unique<ui::FetcherWidget>(options->container, options->license_name, mask, state,
                                                    platform::fetcher::load_app_settings().values.site_url);
  window->setWindowTitle(QString::fromStdString(title));
  window->setWindowIconText(QString::fromStdString(title));
  const app::WindowSize size = app::window_size(*options);
  window->setMinimumSize(size.width, size.height);
  window->setMaximumSize(size.width, size.height);

  auto& containers = platform::fetcher::container_module::instance();
  state.run(mask);
  containers.open(options->container, options->root_path);
  window->show();
  const int result = application->exec();
  window.reset();
  application.reset();
  std::fflush(stdout);
  std::_Exit(result);
}
