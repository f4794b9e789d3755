// The vignette-centre overlay through the test host: drags, stray events, focus loss and
// the inert cases, with the edit blocks balanced in every row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ofx/render/render_plugin.h"

namespace vantrell::ofx::testing {
namespace {

// Width and height differ so that swapped axes would show. The tests expect each coordinate to map
// as 2 * pen / size - 1, which puts the project's centre at 0 and its edges at -1 and 1.
constexpr double kWidth = 200.0;
constexpr double kHeight = 100.0;
const std::string kPosition = "vignettePosition";
const std::string kFlag = "vignettePositionInteraction";

class PositionInteractTest : public RenderTest {
 protected:
  // The project size has to be set before the pen events, since positions are measured against it.
  // Passing false gives an effect without the vignette parameters.
  void open(bool vignette = true) {
    create("normal", vignette);
    instance->set_project_size(kWidth, kHeight);
  }
  // Separate from open() so that a test can change the effect before the overlay exists. It
  // returns void because ASSERT_TRUE requires that.
  void start_overlay() {
    auto made = instance->create_overlay();
    ASSERT_TRUE(made) << made.error();
    overlay = std::move(*made);
  }
  std::vector<double> position() { return instance->param(kPosition)->value_at(0.0).numbers; }
  // The boolean is read as a number. Like position(), this needs the vignette parameters to exist.
  bool flag() { return instance->param(kFlag)->value_at(0.0).numbers.at(0) != 0.0; }
  std::vector<std::string> closed_blocks() { return instance->effect().params().edit_history(); }
  bool block_open() { return instance->effect().params().open_edit().has_value(); }

  // The overlay is dropped before the base class tears down, as the member would otherwise live
  // until the fixture's destructor. Checking faults after the reset also catches those raised
  // while it is destroyed.
  void TearDown() override {
    overlay.reset();
    EXPECT_TRUE(host.faults().empty());
    RenderTest::TearDown();
  }

  std::unique_ptr<ofxhost::Overlay> overlay;
};

TEST_F(PositionInteractTest, PenDownAtTheCentreHoldsTheFlagUntilPenUp) {
  open();
  start_overlay();
  EXPECT_EQ(overlay->pen_down({kWidth / 2, kHeight / 2}), kOfxStatOK);
  EXPECT_EQ(position(), (std::vector<double>{0.0, 0.0}));
  EXPECT_TRUE(flag());
  EXPECT_TRUE(block_open());
  EXPECT_EQ(overlay->pen_up({kWidth / 2, kHeight / 2}), kOfxStatOK);
  EXPECT_FALSE(flag());
  EXPECT_FALSE(block_open());
  // One entry, named after the flag: writing the position opens no block of its own.
  EXPECT_EQ(closed_blocks(), std::vector<std::string>{kFlag});
}

TEST_F(PositionInteractTest, DragFromCornerToCornerIsOneBlock) {
  open();
  start_overlay();
  EXPECT_EQ(overlay->pen_down({0.0, 0.0}), kOfxStatOK);
  // The pen at 0 gives 2 * 0 / 200 - 1 = -1 on x, and likewise on y. Pressing alone already moves
  // the centre, before any motion.
  EXPECT_EQ(position(), (std::vector<double>{-1.0, -1.0}));
  EXPECT_EQ(overlay->pen_motion({kWidth, kHeight}), kOfxStatOK);
  EXPECT_TRUE(flag());
  EXPECT_EQ(overlay->pen_up({kWidth, kHeight}), kOfxStatOK);
  EXPECT_EQ(position(), (std::vector<double>{1.0, 1.0}));
  EXPECT_FALSE(flag());
  EXPECT_EQ(closed_blocks(), std::vector<std::string>{kFlag});
}

TEST_F(PositionInteractTest, PenOutsideTheProjectIsNotClamped) {
  open();
  start_overlay();
  EXPECT_EQ(overlay->pen_down({2 * kWidth, kHeight / 2}), kOfxStatOK);
  // x is 2 * 400 / 200 - 1 = 3, well past the edge value of 1, and is stored as it is.
  EXPECT_EQ(position(), (std::vector<double>{3.0, 0.0}));
  EXPECT_EQ(overlay->pen_up({2 * kWidth, kHeight / 2}), kOfxStatOK);
}

TEST_F(PositionInteractTest, MotionAndPenUpWithoutPenDownDoNothing) {
  open();
  start_overlay();
  const std::vector<double> before = position();
  EXPECT_EQ(overlay->pen_motion({kWidth, kHeight}), kOfxStatReplyDefault);
  EXPECT_EQ(overlay->pen_up({kWidth, kHeight}), kOfxStatReplyDefault);
  EXPECT_EQ(position(), before);
  EXPECT_FALSE(flag());
  EXPECT_TRUE(closed_blocks().empty());
}

TEST_F(PositionInteractTest, LosingFocusMidDragEndsIt) {
  open();
  start_overlay();
  EXPECT_EQ(overlay->pen_down({kWidth / 4, kHeight / 4}), kOfxStatOK);
  EXPECT_EQ(overlay->lose_focus(), kOfxStatOK);
  EXPECT_FALSE(flag());
  EXPECT_EQ(overlay->redraw_requests(), 1);
  EXPECT_FALSE(block_open());
  EXPECT_EQ(closed_blocks(), std::vector<std::string>{kFlag});
  // The drag is over: motion no longer moves the centre.
  EXPECT_EQ(overlay->pen_motion({kWidth, kHeight}), kOfxStatReplyDefault);
  // The value from pen down, 2 * 50 / 200 - 1 = -0.5. A motion still taken as a drag would have
  // made it 1.
  EXPECT_EQ(position(), (std::vector<double>{-0.5, -0.5}));
}

// Each row prepares the effect before the overlay is created, then sends a whole drag that must
// change nothing.
TEST_F(PositionInteractTest, InertCasesAnswerDefaultAndWriteNothing) {
  struct Row {
    std::string name;
    bool vignette;
    std::function<void(ofxhost::Instance&)> arrange;
  };
  // Returns a function that sets one integer property on the position parameter, so a row can
  // state just the property and its value.
  auto property = [](const char* name, int value) {
    return [name, value](ofxhost::Instance& effect) {
      effect.param(kPosition)->properties().set_value(name, ofxhost::Ints{value});
    };
  };
  const std::vector<Row> rows{
      {"host handle", true, property(kOfxParamPropHasHostOverlayHandle, 1)},
      {"secret", true, property(kOfxParamPropSecret, 1)},
      {"disabled", true, property(kOfxParamPropEnabled, 0)},
      {"missing parameter", false, [](ofxhost::Instance&) {}},
      {"project size 0", true, [](ofxhost::Instance& effect) { effect.set_project_size(0.0, kHeight); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The previous row's overlay goes before open() sets up the next effect.
    overlay.reset();
    open(row.vignette);
    row.arrange(*instance);
    start_overlay();
    // Without the vignette parameters there is no position to read, so the lookup is skipped here
    // and again after the drag.
    const std::vector<double> before = row.vignette ? position() : std::vector<double>{};
    // An active overlay would store 1, 1 here and -1, -1 on the motion, so either write would
    // differ from the starting position.
    EXPECT_EQ(overlay->pen_down({kWidth, kHeight}), kOfxStatReplyDefault);
    EXPECT_EQ(overlay->pen_motion({0.0, 0.0}), kOfxStatReplyDefault);
    EXPECT_EQ(overlay->pen_up({0.0, 0.0}), kOfxStatReplyDefault);
    if (row.vignette) {
      EXPECT_EQ(position(), before);
      EXPECT_FALSE(flag());
    }
    EXPECT_TRUE(closed_blocks().empty());
    EXPECT_FALSE(block_open());
  }
}

}  // namespace
}  // namespace vantrell::ofx::testing
