// The main of window tests: each test process starts its own Xvfb and runs its cases on
// Qt's xcb platform at device pixel ratio 1, with one Kavrinor application object for all of them.
// Listing the cases starts no server.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/application.h"

#include <cstring>
#include <memory>

#include "tests/support/xvfb_display.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  vantrell::testing::XvfbDisplay display;
  if (display.name().empty()) {
    std::fprintf(stderr, "gui_test_main: Xvfb did not start\n");
    return 1;
  }
  ::setenv("DISPLAY", display.name().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  int code = 0;
  {
    vantrell::app::Application application(argc, argv, "Kavrinor tests");
    code = RUN_ALL_TESTS();
  }
  return code;
}
