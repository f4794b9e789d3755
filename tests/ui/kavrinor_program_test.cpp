// The real Kavrinor from the plug-in bundle, on this process's Xvfb, against the fake service
// of this process over HTTPS: the screen is grabbed until " OK " is enabled, which is then
// clicked with xdotool.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/profile_files/payload_key.h"
#include "tests/fetcher/service_state_fixture.h"
#include "tests/network/bundle_fixture.h"
#include "tests/network/child_process.h"
#include "tests/network/manager_fixture.h"
#include "tests/ui/window_fixture.h"

namespace vantrell::platform::fetcher::testing {
namespace {

using fake_service::Answer;
using network::testing::ProgramRun;
using namespace std::chrono_literals;

// The standard output of a short program that ran to its end with status 0.
std::optional<std::string> output_of(const std::vector<std::string>& args, const std::string& file) {
  ProgramRun run(args.front());
  if (!run.start({args.begin() + 1, args.end()}, file) || run.wait_exit(5s) != 0) return std::nullopt;
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where the window's enabled " OK " is on the screen: the middle of the #A2A2A2 pixels of the
// right half of the window's bottom 70 rows (the spinner there is tinted blue, the disabled
// button #828282); nothing while there are too few of them.
std::optional<QPoint> enabled_ok(const QImage& screen, const QRect& window) {
  const QRect area(window.center().x(), window.bottom() - 70, window.width() / 2, 70);
  QRect found;
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (screen.valid(x, y) && screen.pixelColor(x, y) == QColor(0xA2, 0xA2, 0xA2)) {
        found |= QRect(x, y, 1, 1);
        ++count;
      }
    }
  }
  if (count < 30) return std::nullopt;
  return found.center();
}

class KavrinorProgramTest : public ServiceStateTest {
 protected:
  void TearDown() override { program_.stop(); }

  // The geometry of the first window titled "Vantrell Profiles: …", from xdotool.
  std::optional<QRect> window_geometry() {
    std::istringstream shell(output_of({"/usr/bin/xdotool", "search", "--name", "^Vantrell Profiles", "getwindowgeometry",
                                        "--shell"},
                                       folder_ / "xdotool.txt")
                                 .value_or(""));
    std::map<std::string, int> values;
    for (std::string line; std::getline(shell, line);) {
      const auto equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    if (!values.count("WIDTH") || values["WIDTH"] == 0) return std::nullopt;
    return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
  }

  ProgramRun program_{VANTRELL_KAVRINOR};
};

TEST_F(KavrinorProgramTest, RunsToOkAndEndsOnItsRelease) {
  const Bytes key = vantrell::testing::test_key(9);
  env_.set(kProfileKeyVariable, network::testing::hex(key));
  sign_in_answers();
  const std::string film = network::testing::film_file(key, "f1", 1);
  network::testing::Listed listed("f1", 2);
  listed.url = service_->serve_file("f1", {200, film});
  listed.file_size = film.size();
  service_->script("get-film-profile-list", Answer::result(network::testing::list_of({listed})));
  service_->script("get-print-profile-list", Answer::result(nlohmann::json::array()));
  service_->script("get-camera-profile-list", Answer::result(nlohmann::json::array()));

  const std::string output = folder_ / "kavrinor.txt";
  ASSERT_TRUE(program_.start({"--container", kContainerId, "--root-path", root()}, output));
  std::optional<QPoint> ok;
  QImage screen;
  const auto end = std::chrono::steady_clock::now() + 60s;
  while (!ok && std::chrono::steady_clock::now() < end) {
    ui::testing::wait_ms(250);
    const auto window = window_geometry();
    if (!window) continue;
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ok = enabled_ok(screen, *window);
  }
  std::filesystem::create_directories(VANTRELL_SCREENSHOTS);
  screen.save(VANTRELL_SCREENSHOTS "/kavrinor-program-ok.png");
  ASSERT_TRUE(ok) << "no enabled OK within 60 s";

  EXPECT_TRUE(output_of({"/usr/bin/xdotool", "mousemove", std::to_string(ok->x()), std::to_string(ok->y()), "click", "1"},
                        folder_ / "click.txt"));
  EXPECT_EQ(program_.wait_exit(10s), 0);
  std::ifstream in(output);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[user-profile] vantrelld api url (env=error_string): " + base_url()), std::string::npos)
      << text;
  EXPECT_TRUE(std::filesystem::exists(container_.user->get_film_file_path("f1") + ".md5"));
}

}  // namespace
}  // namespace vantrell::platform::fetcher::testing
