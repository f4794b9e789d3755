/*
 * Pins the colour chart tables that color_checker hands out by index. A parameterised test checks
 * the grid shape and two opposite corner patches for indices 0 to 2, and a second test covers the
 * name count and an index past the end. The last compares the x components of the neutral rows
 * with values typed in here, reading the two larger tables directly.
 */
#include <string>

#include <gtest/gtest.h>

#include "resources/color_charts.h"
#include "state/options.h"

namespace vantrell {
namespace {

struct ChartCase {
  std::size_t index;
  std::size_t rows, columns;
  math::float3 first, last;
};

class ColorChartTest : public testing::TestWithParam<ChartCase> {};

TEST_P(ColorChartTest, ShapeAndEnds) {
  const ChartCase& c = GetParam();
  const Chart& chart = color_checker(c.index);
  // Stops on a wrong row count, so front() and back() below never meet an empty chart.
  ASSERT_EQ(chart.size(), c.rows);
  for (const auto& row : chart) EXPECT_EQ(row.size(), c.columns);
  EXPECT_EQ(chart.front().front(), c.first);
  EXPECT_EQ(chart.back().back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Charts, ColorChartTest,
    testing::Values(ChartCase{0, 10, 14, {96.71f, -0.62f, 2.06f}, {96.55f, -0.64f, 2.02f}},
                    ChartCase{1, 8, 12, {33.15f, 51.09f, -9.76f}, {21.3f, 13.01f, 17.16f}},
                    ChartCase{2, 4, 6, {32.32f, 18.28f, 22.41f}, {18.29f, -0.4f, -1.39f}}));

TEST(ColorChartTest, LabelsNameTheCharts) {
  EXPECT_EQ(states::color_checker_names.size(), 3u);
  EXPECT_EQ(&color_checker(2), &color_checker_cc24);
  EXPECT_THROW(color_checker(3), std::out_of_range);
}

TEST(ColorChartTest, NeutralLaddersInsideTheFrames) {
  const float sg140_row5[] = {96.78f, 79.65f, 65.22f, 49.71f, 34.85f, 15.43f};
  const float sg140_row6[] = {8.07f, 30.32f, 39.55f, 60.04f, 75.36f, 88.85f, 70.6f};
  const float sg96_row4[] = {96.84f, 79.97f, 65.67f, 49.75f, 35.88f, 18.07f};
  const float sg96_row5[] = {7.33f, 31.33f, 40.81f, 60.78f, 75.67f, 89.49f, 71.31f};
  // The array names count rows from one. SG96 patches sit one row and one column nearer the
  // origin: [4][4] in the SG140 pairs with [3][3] in the SG96.
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(color_checker_sg140[4][4 + i].x(), sg140_row5[i]);
    EXPECT_EQ(color_checker_sg96[3][3 + i].x(), sg96_row4[i]);
  }
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(color_checker_sg140[5][4 + i].x(), sg140_row6[i]);
    EXPECT_EQ(color_checker_sg96[4][3 + i].x(), sg96_row5[i]);
  }
  // The SG140 frame: the first and last patch of every row is neutral.
  for (const auto& row : color_checker_sg140)
    for (const math::float3& p : {row.front(), row.back()}) EXPECT_LT(std::abs(p.y()), 1.5f);
}

}  // namespace
}  // namespace vantrell
