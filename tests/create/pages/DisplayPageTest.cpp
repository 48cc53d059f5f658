// The display page's rules: what it shows when it opens, presets and typed values, the ambient
// light dialog, the validation of Next, dragging the five handles with their limits, and what
// the curve graph and the preview paint.

#include "create/pages/AmbientLightDialog.h"
#include "create/pages/CreationFixture.h"
#include "create/pages/DisplayPage.h"
#include "resources/dialogs/CreationIds.h"

namespace creation_test {
namespace {

using namespace resources;
using dialogs::DialogDriver;
using dialogs::DrawCall;
using dialogs::Point;

// The cast is to a reference, so if the page now running is some other dialog it throws
// std::bad_cast, and a test cannot go on to read settings from the wrong object.
const create_pages::DisplayPage& Page(DialogDriver& driver) {
  return dynamic_cast<const create_pages::DisplayPage&>(driver.Window());
}

// Runs the display page by itself, without the pages that lead to it in a real run. The fixture
// therefore supplies what those would have left: the device kind in the wizard state and a profile
// whose header is already a display's.
class DisplayPageTest : public CreationTest {
 protected:
  void SetUp() override {
    // Has to come first: it creates the profile under creation, which Profile() dereferences two
    // lines below.
    CreationTest::SetUp();
    wizard::TheWizardState().deviceKind = wizard::DeviceKind::kDisplay;
    Profile().InitHeader(create::kDisplayDevice);
  }
  // Runs the page with `script`, then cancels it.
  void RunThenCancel(const std::function<void(DialogDriver&)>& script) {
    // The page's script and the answer to the cancel question are both queued before RunPage. The
    // lambda may hold `script` by reference because it is used up before this function returns.
    // Cancelling means that whatever a test wants to know about the page must be checked inside
    // its script.
    dialogs_.Expect(kDisplayPage, [&](DialogDriver& page) {
      script(page);
      page.PressCancel();
    });
    messages_.answers.push_back(platform::Answer::kYes);
    dialogs::RunPage(kDisplayPage);
  }
  // The graph's left edge and bottom row in client pixels: the recording front end's picture
  // is 150 × 162 pixels, so the square is 145 pixels wide (2 pixels of handle each side and
  // one for the last handle's column), side 146, centred.
  static Point GraphOrigin(DialogDriver& page) {
    const dialogs::Rect rect = page.Window().ControlRect(kCurveGraph);
    // The offsets below hold only for this picture size, so a change in the front end shows up
    // here and not as puzzling drag results. Vertically 162 - 146 leaves 16 pixels, 8 above and 8
    // below, which puts the bottom row 154 down. Heights are then subtracted from the returned y.
    EXPECT_EQ(rect.width, 150);
    EXPECT_EQ(rect.height, 162);
    return Point{rect.x + 2, rect.y + 8 + 146};
  }
};

TEST_F(DisplayPageTest, OpensWithTheDefaults) {
  RunThenCancel([](DialogDriver& page) {
    const dialogs::Dialog& w = page.Window();
    // The gamma texts begin with a space and are compared exactly; it is part of what the page
    // writes.
    const std::pair<int, const char*> fields[] = {
        {kRedXEdit, "0.6250"},      {kRedYEdit, "0.3400"},    {kGreenXEdit, "0.2800"},
        {kGreenYEdit, "0.5950"},    {kBlueXEdit, "0.1550"},   {kBlueYEdit, "0.0700"},
        {kWhiteXEdit, "0.3451"},    {kWhiteYEdit, "0.3516"},  {kRedGammaEdit, " 2.00"},
        {kGreenGammaEdit, " 2.00"}, {kBlueGammaEdit, " 2.00"}};
    for (const auto& [id, text] : fields) EXPECT_EQ(w.Text(id), text) << id;
    EXPECT_EQ(w.Control(kPhosphorBox)->items[static_cast<std::size_t>(w.Selection(kPhosphorBox))],
              "Trinitron");
    EXPECT_EQ(
        w.Control(kWhitePointBox)->items[static_cast<std::size_t>(w.Selection(kWhitePointBox))],
        "Std.Illuminant D(50) 5000k");
    EXPECT_EQ(w.Control(kAmbientBox)->items[static_cast<std::size_t>(w.Selection(kAmbientBox))],
              "Medium");
    EXPECT_EQ(w.ItemCount(kPhosphorBox), 7);
    EXPECT_EQ(w.ItemCount(kWhitePointBox), 12);
    EXPECT_TRUE(w.Checked(kGammaRadio));
    EXPECT_TRUE(w.Checked(kIdenticalRadio));
    // Preview is disabled while the painted colours match the settings, yet the 288 colours are
    // there already, so opening the page computes them without a click.
    EXPECT_FALSE(w.Enabled(kPreviewButton));
    EXPECT_FALSE(w.Enabled(kPointChannelBox));
    EXPECT_EQ(Page(page).PreviewColours().size(), 288u);
  });
}

TEST_F(DisplayPageTest, TypingSwitchesToCustomAndPresetsFillTheFields) {
  RunThenCancel([](DialogDriver& page) {
    const dialogs::Dialog& w = page.Window();
    page.Type(kRedXEdit, "0.64");
    // The custom entry is the last in each box: index 6 of the 7 phosphor sets, and index 11 of
    // the 12 white points below.
    EXPECT_EQ(w.Selection(kPhosphorBox), 6);  // "Custom..."
    EXPECT_TRUE(w.Enabled(kPreviewButton));
    // Settings follow the typing at once; neither Next nor Preview is needed first.
    EXPECT_FLOAT_EQ(Page(page).Settings().red.x, 0.64f);
    page.Type(kWhiteYEdit, "0.33");
    EXPECT_EQ(w.Selection(kWhitePointBox), 11);
    page.Click(kPreviewButton);
    EXPECT_FALSE(w.Enabled(kPreviewButton));

    page.Choose(kPhosphorBox, 3);  // "NTSC"
    const std::pair<int, const char*> ntsc[] = {{kRedXEdit, "0.6400"},   {kRedYEdit, "0.3300"},
                                                {kGreenXEdit, "0.2900"}, {kGreenYEdit, "0.7100"},
                                                {kBlueXEdit, "0.1400"},  {kBlueYEdit, "0.0800"}};
    for (const auto& [id, text] : ntsc) EXPECT_EQ(w.Text(id), text) << id;
    EXPECT_EQ(w.Selection(kPhosphorBox), 3);  // the page's own writing does not make it custom
    EXPECT_TRUE(w.Enabled(kPreviewButton));
    page.Choose(kWhitePointBox, 8);  // "Average Daylight 6500k"
    EXPECT_EQ(w.Text(kWhiteXEdit), "0.3135");
    EXPECT_EQ(w.Text(kWhiteYEdit), "0.3237");
  });
}

TEST_F(DisplayPageTest, IdenticalGammaCopiesTheRedValue) {
  RunThenCancel([](DialogDriver& page) {
    const dialogs::Dialog& w = page.Window();
    page.Type(kRedGammaEdit, "1.8");
    // The red text is copied as typed, "1.8", and is not rewritten in the two-decimal form the
    // fields open with.
    EXPECT_EQ(w.Text(kGreenGammaEdit), "1.8");
    EXPECT_EQ(Page(page).Settings().gamma, (std::array<float, 3>{1.8f, 1.8f, 1.8f}));
    page.Click(kBlueRadio);
    EXPECT_FALSE(w.Enabled(kRedGammaEdit));
    EXPECT_TRUE(w.Enabled(kBlueGammaEdit));
    page.Type(kBlueGammaEdit, "2.4");
    // Leaving the identical mode keeps the values copied so far, so red and green stay at 1.8
    // while blue alone changes.
    EXPECT_EQ(Page(page).Settings().gamma, (std::array<float, 3>{1.8f, 1.8f, 2.4f}));
    page.Click(kIdenticalRadio);
    // Going back to identical discards blue's own 2.4 in favour of red's value.
    EXPECT_EQ(w.Text(kBlueGammaEdit), "1.8");
    EXPECT_EQ(Page(page).Settings().gamma, (std::array<float, 3>{1.8f, 1.8f, 1.8f}));
  });
}

TEST_F(DisplayPageTest, CustomAmbientLightSetsTheLuminance) {
  const struct {
    int value;  // typed into the ambient light dialog; -1 cancels it
    // The expected values rise in a straight line, 0.90 + 0.10 × value / 20000, so 10000 gives
    // 0.95. 30000 is held at 20000 and gives 1.00. A cancelled dialog gives 0.95, not the 0.90
    // that the 0 shown in its field would mean.
    float luminance;
  } cases[] = {{0, 0.90f}, {10000, 0.95f}, {20000, 1.00f}, {30000, 1.00f}, {-1, 0.95f}};
  for (const auto& c : cases) {
    RunThenCancel([&](DialogDriver& page) {
      // Queued from within the page's script because Choose, further down, opens the dialog and
      // needs its script to be waiting.
      dialogs_.Expect(kAmbientLightDialog, [&](DialogDriver& dialog) {
        EXPECT_EQ(dialog.Window().Text(kAmbientEdit), "0");
        if (c.value < 0) return dialog.PressCancel();
        dialog.Type(kAmbientEdit, std::to_string(c.value));
        // The spin follows the typed text before OK is pressed, and stops at 20000.
        EXPECT_EQ(dialog.Window().Position(kAmbientSpin), std::min(c.value, 20000));
        dialog.PressOk();
      });
      page.Choose(kAmbientBox, 3);
      EXPECT_FLOAT_EQ(Page(page).Settings().whiteLuminance, c.luminance) << c.value;
      EXPECT_TRUE(page.Window().Enabled(kPreviewButton));
    });
  }
}

TEST_F(DisplayPageTest, TheSpinWritesTheField) {
  create_pages::AmbientLightDialog dialog;
  dialogs_.Expect(kAmbientLightDialog, [](DialogDriver& d) {
    d.Move(kAmbientSpin, 12345);
    EXPECT_EQ(d.Window().Text(kAmbientEdit), "12345");
    d.PressOk();
  });
  // The dialog runs without the display page here, and its value can still be read after it has
  // closed.
  EXPECT_EQ(dialog.DoModal(), dialogs::kIdOk);
  EXPECT_EQ(dialog.Value(), 12345);
}

TEST_F(DisplayPageTest, NextRefusesValuesOutOfRangeAndFocusesTheirField) {
  // The last case lies within 0 to 1 but has a rule of its own: turning a chromaticity into XYZ
  // divides by y, so y may not be 0.
  const struct {
    int field;
    const char* text;
    const char* message;
  } cases[] = {{kRedXEdit, "1.5", "Please enter a number between 0 and 1."},
               {kWhiteYEdit, "-0.1", "Please enter a number between 0 and 1."},
               {kGreenYEdit, "abc", "Please enter a number between 0 and 1."},
               {kRedGammaEdit, "10.5", "Please enter a number between 0 and 10."},
               {kBlueYEdit, "0", "Please enter a chromaticity y above 0."}};
  for (const auto& c : cases) {
    // Messages pile up from case to case; clearing them makes entry 0 the refusal of this case.
    // Cancelling the page may add more after it, hence the check for at least one.
    messages_.messages.clear();
    RunThenCancel([&](DialogDriver& page) {
      page.Type(c.field, c.text);
      page.Click(dialogs::kIdNext);
      EXPECT_FALSE(page.Window().Ended()) << c.text;
      EXPECT_EQ(page.Window().Focus(), c.field) << c.text;  // the bad number's field
    });
    ASSERT_GE(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].text, c.message);
    // A refused Next must not have begun writing the profile, so the red colourant tag is still
    // absent.
    EXPECT_EQ(Profile().HasTag(icc::MakeSignature("rXYZ")), 0);
  }
}

// Handle k sits at the graph's left + k × 145 / 4; gamma 2.0 gives the control values 0, 4000,
// 16256, 36767, 65535, whose handles are 0, 9, 36, 82 and 146 pixels above the bottom (the
// graph is 145 pixels wide: side 146).
TEST_F(DisplayPageTest, HandlesDragWithinTheGraph) {
  const struct {
    int channel;  // in box 2265
    int handle;
    int startHeight;
    int endHeight;  // above the bottom, beyond the graph too
    // Red, green and blue at the dragged handle. Channels 0 to 2 change one curve and leave the
    // others at their gamma 2.0 values; channel 3 changes all three. Dragged far above the graph,
    // a handle stops at 145 pixels, 145 × 65535 / 146 = 65086, so dragging up does not reach
    // 65535. Below the graph it stops at 0.
    std::array<std::uint16_t, 3> values;
  } cases[] = {{0, 1, 9, 100, {44886, 4000, 4000}},  // 100 × 65535 / 146
               {1, 3, 82, 30, {36767, 13466, 36767}},
               {3, 3, 82, 400, {65086, 65086, 65086}},  // 145 is the highest
               {2, 4, 146, -50, {65535, 65535, 0}}};
  for (const auto& c : cases) {
    RunThenCancel([&](DialogDriver& page) {
      page.Click(kPointRadio);
      EXPECT_TRUE(page.Window().Enabled(kPointChannelBox));
      EXPECT_FALSE(page.Window().Enabled(kRedGammaEdit));
      EXPECT_EQ(page.Window().Selection(kPointChannelBox), 0);
      page.Choose(kPointChannelBox, c.channel);
      const Point origin = GraphOrigin(page);
      // Integer division: handle 3 is at 435 / 4 = 108 pixels, handle 4 at 145.
      const int x = origin.x + c.handle * 145 / 4;
      // Pressed one pixel right of the handle's centre and two above it, which still counts as a
      // hit.
      page.MouseAt(dialogs::MouseAction::kDown, kCurveGraph,
                   Point{x + 1, origin.y - c.startHeight - 2});
      EXPECT_EQ(page.Window().Cursor(), dialogs::CursorShape::kSizeNorthSouth);
      // The capture lets the drag go on once the pointer has left the graph, as the heights 400
      // and -50 require.
      EXPECT_EQ(page.Window().Capture(), kCurveGraph);
      // The new height is that of the pointer itself. The two pixels by which the press missed the
      // centre are not carried along, or 100 would not give exactly 44886.
      page.MouseAt(dialogs::MouseAction::kMove, kCurveGraph, Point{x, origin.y - c.endHeight});
      page.MouseAt(dialogs::MouseAction::kUp, kCurveGraph, Point{x, origin.y - c.endHeight});
      EXPECT_EQ(page.Window().Capture(), 0);
      EXPECT_TRUE(page.Window().Enabled(kPreviewButton));
      const auto& points = Page(page).Settings().points;
      for (std::size_t ch = 0; ch < 3; ++ch)
        EXPECT_EQ(points[ch][static_cast<std::size_t>(c.handle)], c.values[ch]) << c.handle;
    });
  }
}

TEST_F(DisplayPageTest, APressBesideEveryHandleMovesNothing) {
  RunThenCancel([&](DialogDriver& page) {
    page.Click(kPointRadio);
    const Point origin = GraphOrigin(page);
    // Three pixels above the centre of handle 1, one more than its five-pixel square reaches.
    page.Drag(kCurveGraph, Point{origin.x + 36, origin.y - 9 - 3},
              Point{origin.x + 36, origin.y - 100});
    EXPECT_EQ(page.Window().Cursor(), dialogs::CursorShape::kArrow);
    EXPECT_EQ(Page(page).Settings().points[0][1], 4000);
    // Neither switching to points nor a press that misses counts as a change to preview.
    EXPECT_FALSE(page.Window().Enabled(kPreviewButton));
  });
}

TEST_F(DisplayPageTest, TheGraphDrawsGridCurveAndHandles) {
  RunThenCancel([&](DialogDriver& page) {
    const auto grey = [](const DrawCall& call) {
      return call.pen.colour == dialogs::Colour{192, 192, 192};
    };
    dialogs::RecordingCanvas gamma = page.Paint(kCurveGraph);
    const auto lines = gamma.Calls(DrawCall::Kind::kLine);
    EXPECT_EQ(lines.size(), 6u);
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), grey));
    const Point origin = GraphOrigin(page);
    // 146 / 4 is 36 in whole pixels.
    EXPECT_EQ(lines[1].points[0].y, origin.y - 146 / 4);  // the first quarter up
    auto curves = gamma.Calls(DrawCall::Kind::kPolyline);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].pen.colour, dialogs::kBlack);
    ASSERT_EQ(curves[0].points.size(), 256u);
    // A full value is drawn 146 pixels up, one higher than a handle can be dragged.
    EXPECT_EQ(curves[0].points[255], (Point{origin.x + 145, origin.y - 146}));
    EXPECT_TRUE(gamma.Calls(DrawCall::Kind::kRectangle).empty());

    page.Click(kPointRadio);
    page.Drag(kCurveGraph, Point{origin.x + 36, origin.y - 9},
              Point{origin.x + 36, origin.y - 100});
    // Painted afresh, as the earlier canvas holds only the calls made before the drag.
    dialogs::RecordingCanvas point = page.Paint(kCurveGraph);
    curves = point.Calls(DrawCall::Kind::kPolyline);
    // Just one curve is drawn, that of the channel chosen in the box: red, the first entry.
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].pen.colour, (dialogs::Colour{255, 0, 0}));
    // Each handle is a five-pixel square around its point, so the one at 36 across and 100 up
    // starts at 34 and 102.
    const auto handles = point.Calls(DrawCall::Kind::kRectangle);
    ASSERT_EQ(handles.size(), 5u);
    // 44886 × 146 / 65535 + 0.5 gives 100.
    EXPECT_EQ(handles[1].rect, (dialogs::Rect{origin.x + 34, origin.y - 102, 5, 5}));
    // Every handle lies whole inside the picture, the top-right one too.
    const dialogs::Rect picture = page.Window().ControlRect(kCurveGraph);
    for (const DrawCall& handle : handles) {
      EXPECT_GE(handle.rect.x, picture.x);
      EXPECT_GE(handle.rect.y, picture.y);
      EXPECT_LE(handle.rect.Right(), picture.Right());
      EXPECT_LE(handle.rect.Bottom(), picture.Bottom());
    }
  });
}

TEST_F(DisplayPageTest, ThePreviewFillsTwentyFourByThirteenCells) {
  RunThenCancel([&](DialogDriver& page) {
    const dialogs::Rect rect = page.Window().ControlRect(kPreviewPicture);
    const auto fills = page.Paint(kPreviewPicture).Calls(DrawCall::Kind::kFill);
    // One fill comes before the 288 cells, so fills[n] is set n, while PreviewColours() counts
    // from 0. The grid has 24 × 13 = 312 cells, of which 24 get no set. As set 265 opens the last
    // row, the twelve rows above hold 264 sets, 22 a row on average, and a set's cell cannot be
    // found by dividing its number by 24.
    ASSERT_EQ(fills.size(), 1u + 288u);
    // Set 1 sits in the second cell of the first row, set 265 in the first cell of the last.
    EXPECT_EQ(fills[1].rect.x, rect.x + rect.width / 24);
    EXPECT_EQ(fills[1].rect.y, rect.y);
    EXPECT_EQ(fills[265].rect.x, rect.x);
    EXPECT_EQ(fills[265].rect.y, rect.y + 12 * rect.height / 13);
    const create::PreviewColour first = Page(page).PreviewColours()[0];
    EXPECT_EQ(fills[1].colour, (dialogs::Colour{first.red, first.green, first.blue}));
  });
}

}  // namespace
}  // namespace creation_test
