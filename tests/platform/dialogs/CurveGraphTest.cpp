// The curve graph's pixel mapping, grid, curve points and handles, worked out by hand.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/dialogs/CurveGraph.h"
#include "platform/dialogs/RecordingCanvas.h"

namespace dialogs {
namespace {

TEST(CurveGraphTest, ValuesAndHeightsMapOnTheTagEditorsGraph) {
  const CurveGraph graph = TagGraphIn(Rect{10, 20, 300, 280});
  EXPECT_EQ(graph.square, (Rect{18, 28, 256, 256}));
  // The square starts at row 28 and is 256 high, so its last row is 28 + 256 - 1 = 283.
  EXPECT_EQ(graph.BottomRow(), 283);
  struct Case {
    std::uint16_t value;
    int height;
  };
  // value x 255 / 65535, truncated: 256 is 0.996, 32896 is 128.0002.
  for (const Case& c : {Case{0, 0}, Case{256, 0}, Case{257, 1}, Case{32896, 128}, Case{65535, 255}})
    EXPECT_EQ(HeightOfValue(c.value), c.height) << c.value;
  // Heights outside the graph stop at its bottom and top.
  for (const Case& c :
       {Case{0, -3}, Case{257, 1}, Case{32896, 128}, Case{65535, 255}, Case{65535, 400}})
    EXPECT_EQ(ValueOfHeight(c.height), c.value) << c.height;
}

TEST(CurveGraphTest, APressTakesTheFirstHandleWhoseSquareHoldsIt) {
  // Squares 8 .. 12 and 11 .. 15 across, 8 .. 12 down: they overlap in columns 11 and 12.
  const std::array<Point, 2> handles = {Point{10, 10}, Point{13, 10}};
  struct Case {
    Point at;
    int handle;
  };
  // Column 12 lies in both squares and goes to handle 0, the earlier one. Column 13 is past the
  // first square's edge and falls to handle 1. The last three points are each one pixel outside.
  for (const Case& c : {Case{{8, 8}, 0}, Case{{12, 10}, 0}, Case{{13, 10}, 1}, Case{{15, 12}, 1},
                        Case{{16, 10}, -1}, Case{{10, 13}, -1}, Case{{7, 10}, -1}})
    EXPECT_EQ(HitHandle(handles, c.at), c.handle) << c.at.x << ", " << c.at.y;
  EXPECT_EQ(HitHandle({}, Point{10, 10}), -1);
}

TEST(CurveGraphTest, GridLinesCrossTheWholeSquareAndTheCurveSpansItsWidth) {
  const CurveGraph graph{Rect{2, 3, 128, 6}};
  EXPECT_EQ(graph.BottomRow(), 8);
  RecordingCanvas canvas;
  // Crossings are canvas pixels, not offsets within the square: x = 4 gives the vertical line at
  // column 4 although the square starts at column 2.
  const Point crossings[] = {{4, 5}};
  graph.PaintGrid(canvas, Colour{1, 2, 3}, crossings);
  ASSERT_EQ(canvas.calls.size(), 2u);
  // The end points are not drawn: the lines end on the square's last column and row.
  EXPECT_EQ(canvas.calls[0].points, (std::vector<Point>{{4, 3}, {4, 9}}));
  EXPECT_EQ(canvas.calls[1].points, (std::vector<Point>{{2, 5}, {130, 5}}));
  EXPECT_EQ(canvas.calls[1].pen, (Pen{Colour{1, 2, 3}, 1}));

  std::array<std::uint16_t, 256> curve{};
  curve[128] = 5;
  curve[255] = 2;
  // The 256 entries spread over the square's 128 columns, so neighbours can share a column. The
  // callback turns a value into a height above the bottom row; here 5 gives 10, which puts the
  // point at row -2, above the square, as points are not clipped.
  const std::vector<Point> points = graph.CurvePoints(curve, [](std::uint16_t v) { return 2 * v; });
  ASSERT_EQ(points.size(), 256u);
  EXPECT_EQ(points[0], (Point{2, 8}));
  EXPECT_EQ(points[128], (Point{2 + 63, 8 - 10}));  // 128 x 127 / 255 = 63.75
  EXPECT_EQ(points[255], (Point{2 + 127, 8 - 4}));
}

// A handle's point is its centre: two pixels on each side make 8 .. 12 across and 18 .. 22 down.
// Both looks cover the same five by five pixels, so changing the look does not move the handle.
TEST(CurveGraphTest, HandlesAreFilledOrOutlinedSquaresFiveWide) {
  const std::array<Point, 1> handles = {Point{10, 20}};
  const Colour red{220, 30, 30};
  RecordingCanvas filled;
  PaintHandles(filled, red, HandleLook::kFilled, handles);
  ASSERT_EQ(filled.calls.size(), 1u);
  EXPECT_EQ(filled.calls[0].kind, DrawCall::Kind::kFill);
  EXPECT_EQ(filled.calls[0].rect, (Rect{8, 18, 5, 5}));
  EXPECT_EQ(filled.calls[0].colour, red);
  RecordingCanvas outlined;
  PaintHandles(outlined, kBlack, HandleLook::kOutlined, handles);
  ASSERT_EQ(outlined.calls.size(), 1u);
  EXPECT_EQ(outlined.calls[0].kind, DrawCall::Kind::kRectangle);
  EXPECT_EQ(outlined.calls[0].rect, (Rect{8, 18, 5, 5}));
  EXPECT_EQ(outlined.calls[0].pen, (Pen{kBlack, 1}));
}

}  // namespace
}  // namespace dialogs
