// The tag dispatcher and its windows through the recording front end: the curve editor's
// types, Save with and without a drag, the drag limits, Undo, Close, the three-channel save;
// the XYZ viewer's values and diagram; the text and description viewers; a type with no
// window.

#include <cstdio>

#include "platform/dialogs/RecordingCanvas.h"
#include "resources/dialogs/ViewerIds.h"
#include "support/V4TagBytes.h"
#include "viewer/CurveEditor.h"
#include "viewer/TagDispatcher.h"
#include "viewer/TagViewers.h"
#include "viewer/ViewerFixture.h"

namespace viewer_test {
namespace {

using namespace resources;
using dialogs::DialogDriver;
using dialogs::DrawCall;
using dialogs::Point;

std::vector<std::uint16_t> Entries(icc::IccProfile& profile, const char* signature) {
  std::uint32_t count = 0;
  EXPECT_EQ(profile.GetCurveCount(MakeSignature(signature), count), icc::kOk);
  std::vector<std::uint16_t> entries(count);
  EXPECT_EQ(profile.GetCurveEntries(MakeSignature(signature), entries.data(), entries.size()),
            icc::kOk);
  return entries;
}

class CurveEditorTest : public ViewerTest {
 protected:
  // Tags: 0 'desc', then the curves given, then an 'XYZ ' tag.
  void Build(const std::vector<std::pair<const char*, std::vector<std::uint16_t>>>& curves) {
    // The description goes in first so that the first curve is at index 1, the index most curve
    // tests open.
    profile_.InitHeader(2);
    ASSERT_EQ(profile_.SetDescription(5, "test"), icc::kOk);
    // A curve of one entry is a gamma, so its value is also passed as a number: 563 / 256 =
    // 2.19921875. For other lengths the gamma argument is 0.
    for (const auto& [signature, entries] : curves)
      ASSERT_EQ(profile_.AddCurve(MakeSignature(signature), static_cast<int>(entries.size()),
                                  entries.size() == 1 ? entries[0] / 256.0f : 0.0f, entries.data()),
                icc::kOk);
    ASSERT_EQ(profile_.AddXyz(MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f), icc::kOk);
  }
  void Open(int index, dialogs::RecordingDialogFrontEnd::DialogScript script) {
    // The counter goes to the dispatcher by name, so a Save in the window shows in modified_ once
    // this returns.
    dialogs_.Expect(kCurveEditor, std::move(script));
    viewer::RunTagEditor(profile_, index, modified_);
  }

  // Each test has its own fixture, so the profile starts without tags and the counter at 0.
  icc::IccProfile profile_;
  int modified_ = 0;
};

TEST_F(CurveEditorTest, SaveWithoutADragKeepsTheCurveAsShown) {
  Build({{"rTRC", Ramp(256)}});
  Open(1, [](DialogDriver& editor) {
    const dialogs::Dialog& w = editor.Window();
    EXPECT_EQ(w.Title(), "Tintara   -----   Edit/View Profile Tag 'curv' Type");
    EXPECT_TRUE(w.Checked(kPointsRadio));
    EXPECT_FALSE(w.Enabled(kPointsRadio));
    EXPECT_EQ(w.Text(kItemsField), "256");
    EXPECT_FALSE(w.Enabled(kUndoButton));
    editor.Type(kInputField, "100");
    EXPECT_EQ(w.Text(kOutputField), "25700");
    editor.Click(kSaveButton);
    EXPECT_FALSE(w.Enabled(kSaveButton));
    editor.Click(dialogs::kIdOk);
  });
  EXPECT_EQ(modified_, 1);
  EXPECT_EQ(profile_.GetTagSignatureText(1), "rTRC");
  EXPECT_EQ(Entries(profile_, "rTRC"), Ramp(256));
}

// No memory for the new tag: the message, the old curve kept, and nothing counted as changed.
TEST_F(CurveEditorTest, ACurveThatCannotBeReplacedStaysAndSaysSo) {
  Build({{"rTRC", Ramp(256)}});
  Open(1, [](DialogDriver& editor) {
    editor.Type(kInputField, "100");
    editor.Click(kSaveButton);
    editor.Click(dialogs::kIdOk);
    platform::MemoryFaults::FailAllocation(1);
  });
  platform::MemoryFaults::Reset();
  EXPECT_EQ(modified_, 0);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].id, 2152);
  EXPECT_EQ(Entries(profile_, "rTRC"), Ramp(256));
}

TEST_F(CurveEditorTest, AGammaCurveOpensAsGammaAndEditMakesItPoints) {
  Build({{"kTRC", {563}}});  // 2.19921875 as u8Fixed8
  Open(1, [](DialogDriver& editor) {
    const dialogs::Dialog& w = editor.Window();
    EXPECT_TRUE(w.Checked(kGammaRadio));
    EXPECT_EQ(w.Text(kGammaField), " 2.20");
    EXPECT_FALSE(w.Enabled(kInputField));
    EXPECT_TRUE(editor.Paint(kTagGraph).Calls(DrawCall::Kind::kFill).size() == 1u);  // no points
    editor.Click(kEditButton);
    EXPECT_TRUE(w.Checked(kPointsRadio));
    // The fields now tell what Save would write: 256 points, no gamma.
    EXPECT_EQ(w.Text(kItemsField), "256");
    EXPECT_EQ(w.Text(kGammaField), "");
    EXPECT_EQ(editor.Paint(kTagGraph).Calls(DrawCall::Kind::kFill).size(), 6u);
    editor.Click(dialogs::kIdOk);  // Close without Save
  });
  EXPECT_EQ(modified_, 0);
  EXPECT_EQ(Entries(profile_, "kTRC"), std::vector<std::uint16_t>{563});
}

TEST_F(CurveEditorTest, DraggedPointsStopAtTheTopAndTheBottom) {
  Build({{"gTRC", Ramp(256)}});
  Open(1, [&](DialogDriver& editor) {
    auto& w = static_cast<viewer::CurveEditor&>(editor.Window());
    editor.Click(kEditButton);
    const Point middle = w.ControlPoint(2);
    const dialogs::Rect area = w.GraphArea();
    EXPECT_EQ(middle, (Point{area.x + 128, area.y + 255 - 128}));  // 32896 × 255 / 65535 = 128.0002
    editor.Drag(kTagGraph, middle, {middle.x, area.y - 40});
    EXPECT_TRUE(w.Enabled(kUndoButton));
    const Point last = w.ControlPoint(4);
    editor.Drag(kTagGraph, {last.x + 2, last.y - 2}, {last.x, area.Bottom() + 30});
    // Point 1 at the bottom: a press 3 pixels off misses it.
    const Point first = w.ControlPoint(0);
    editor.Drag(kTagGraph, {first.x + 3, first.y}, {first.x, area.y});
    EXPECT_EQ(w.Capture(), 0);
    editor.Click(kSaveButton);
    editor.Click(dialogs::kIdOk);
  });
  // The curve through 0, 16448, 65535, 49344 and 0, as drawn: 65535 is drawn as 65534.
  const std::vector<std::uint16_t> saved = Entries(profile_, "gTRC");
  ASSERT_EQ(saved.size(), 256u);
  const std::uint16_t atPoints[] = {saved[0], saved[64], saved[128], saved[192], saved[255]};
  EXPECT_EQ(std::vector<std::uint16_t>(std::begin(atPoints), std::end(atPoints)),
            (std::vector<std::uint16_t>{0, 16448, 65534, 49344, 0}));
}

TEST_F(CurveEditorTest, UndoReturnsToTheLastSavedPointsAndStopsEditing) {
  Build({{"gTRC", Ramp(256)}});
  Open(1, [&](DialogDriver& editor) {
    auto& w = static_cast<viewer::CurveEditor&>(editor.Window());
    editor.Click(kEditButton);
    const Point p = w.ControlPoint(1);
    editor.Drag(kTagGraph, p, {p.x, p.y - 50});
    // Undo does three things at once: it puts the point back, disables Save and ends editing.
    editor.Click(kUndoButton);
    EXPECT_EQ(w.ControlPoint(1), p);
    EXPECT_FALSE(w.Enabled(kSaveButton));
    // Not editing any more: a drag moves nothing.
    editor.Drag(kTagGraph, p, {p.x, p.y - 50});
    EXPECT_EQ(w.ControlPoint(1), p);
    // Besides the drawn point, the curve behind it is back too: 64 × 257 = 16448.
    editor.Type(kInputField, "64");
    EXPECT_EQ(w.Text(kOutputField), "16448");
    editor.Click(dialogs::kIdOk);
  });
  EXPECT_EQ(modified_, 0);
  // Without a Save the profile keeps its full table; a save would have left 5 entries.
  EXPECT_EQ(Entries(profile_, "gTRC").size(), 256u);
}

TEST_F(CurveEditorTest, TheThreeChannelSaveReplacesEveryCurveWithinTwoIndices) {
  // Indices: 0 desc, 1 aTRC, 2 zTRC (out of reach), 3 'XYZ ', 4 cTRC, 5 rTRC, 6 gTRC, 7 bTRC,
  // 8 dTRC, 9 eTRC (out of reach), 10 wtpt.
  profile_.InitHeader(2);
  ASSERT_EQ(profile_.SetDescription(5, "test"), icc::kOk);
  const std::vector<std::uint16_t> ramp = Ramp(16);
  for (const char* signature : {"aTRC", "zTRC"})
    ASSERT_EQ(profile_.AddCurve(MakeSignature(signature), 16, 0, ramp.data()), icc::kOk);
  ASSERT_EQ(profile_.AddXyz(MakeSignature("rXYZ"), 0.4f, 0.2f, 0.0f), icc::kOk);
  for (const char* signature : {"cTRC", "rTRC", "gTRC", "bTRC", "dTRC", "eTRC"})
    ASSERT_EQ(profile_.AddCurve(MakeSignature(signature), 16, 0, ramp.data()), icc::kOk);
  ASSERT_EQ(profile_.GetTagSignatureText(6), "gTRC");
  Open(6, [](DialogDriver& editor) {
    editor.Click(kThreeChannelBox);
    editor.Click(kSaveButton);
    editor.Click(dialogs::kIdOk);
  });
  EXPECT_EQ(modified_, 1);
  // The 16-entry ramp is linear between its entries: i × 257 at every input level.
  const std::vector<std::uint16_t> shown = Ramp(256);
  const char* order[] = {"desc", "aTRC", "zTRC", "rXYZ", "cTRC",
                         "rTRC", "gTRC", "bTRC", "dTRC", "eTRC"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(profile_.GetTagSignatureText(i), order[i]);
  for (const char* signature : {"cTRC", "rTRC", "gTRC", "bTRC", "dTRC"})
    EXPECT_EQ(Entries(profile_, signature), shown) << signature;
  for (const char* signature : {"aTRC", "zTRC", "eTRC"})
    EXPECT_EQ(Entries(profile_, signature).size(), 16u) << signature;
}

// 'mluc' records and 'sf32' numbers show as text, the title and type label naming the tag's
// type; a type without a window says so, and an index beyond the tags does nothing.
TEST_F(ViewerTest, TodaysTextTypesShowAsTextAndOtherTypesSaySoOpened) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  ASSERT_EQ(test_support::PutTag(
                profile, "desc",
                test_support::MlucTag({{"en", "US", u"Monitor"}, {"de", "DE", u"Bildschirm"}})),
            icc::kOk);
  ASSERT_EQ(test_support::PutTag(profile, "chad", test_support::ChadTag()), icc::kOk);
  ASSERT_EQ(
      test_support::PutTag(profile, "tech", {'s', 'i', 'g', ' ', 0, 0, 0, 0, 'r', 'e', 'f', 'l'}),
      icc::kOk);
  const struct {
    const char* type;
    const char* text;
    const char* length;
  } shown[] = {{"mluc", "en-US: Monitor\r\nde-DE: Bildschirm", "33"},
               // 1.0478 as s15Fixed16 is 68669 / 65536 = 1.047806, and so on; three lines of 29.
               {"sf32",
                "1.047806  0.022903  -0.050095\r\n0.029495  0.990494  -0.017105\r\n"
                "-0.009201  0.015106  0.751907",
                "91"}};
  int modified = 0;
  for (int index = 0; index < 2; ++index) {
    dialogs_.Expect(kTextViewer, [&](DialogDriver& viewer) {
      const std::string type = shown[index].type;
      EXPECT_EQ(viewer.Window().Title(), "Tintara --- View/Edit Profile('" + type + "')");
      EXPECT_EQ(viewer.Window().Text(kTextTypeLabel), "Tag Type: '" + type + "'");
      EXPECT_EQ(viewer.Window().Text(kTextField), shown[index].text);
      EXPECT_EQ(viewer.Window().Text(kTextLengthField), shown[index].length);
      viewer.Click(dialogs::kIdOk);
    });
    viewer::RunTagEditor(profile, index, modified);
  }
  viewer::RunTagEditor(profile, 2, modified);
  viewer::RunTagEditor(profile, 9, modified);  // no such index
  EXPECT_EQ(modified, 0);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, "Tintara has no viewer for tags of type 'sig '.");
}

// 'para' curves open in the curve editor, titled by their type, with nothing to edit or save: a
// pure gamma as its gamma, another function as 256 points. Outputs are
// trunc(Y(i / 255) x 65535 + 0.5) of the stored s15Fixed16 parameters, worked out by hand.
TEST_F(ViewerTest, ParametricCurvesShowReadOnlyInTheCurveEditor) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  ASSERT_EQ(test_support::PutTag(profile, "rTRC", test_support::ParaTag(0, {2.2})), icc::kOk);
  ASSERT_EQ(test_support::PutTag(
                profile, "gTRC",
                test_support::ParaTag(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045})),
            icc::kOk);
  ASSERT_EQ(test_support::PutTag(profile, "bTRC", {'p', 'a', 'r', 'a', 0, 0, 0, 0, 0, 9}),
            icc::kOk);
  struct Case {
    int radio;
    const char* items;
    const char* gamma;
    const char* input;
    const char* output;
  };
  // 2.2 is stored as 144179 / 65536, shown to two decimals; (128 / 255)^2.199997 = 0.21951.
  // sRGB's function at 200: ((200 / 255 + 0.055) / 1.055)^2.4 = 0.57759; at 10 it is linear.
  const Case cases[] = {{kGammaRadio, "1", " 2.20", "128", "14386"},
                        {kPointsRadio, "256", "", "200", "37852"}};
  int modified = 0;
  for (int index = 0; index < 2; ++index) {
    const Case& c = cases[index];
    dialogs_.Expect(kCurveEditor, [&](DialogDriver& editor) {
      const dialogs::Dialog& w = editor.Window();
      EXPECT_EQ(w.Title(), "Tintara   -----   Edit/View Profile Tag 'para' Type");
      EXPECT_TRUE(w.Checked(c.radio));
      EXPECT_EQ(w.Text(kItemsField), c.items);
      EXPECT_EQ(w.Text(kGammaField), c.gamma);
      EXPECT_FALSE(w.Enabled(kEditButton));
      EXPECT_FALSE(w.Enabled(kSaveButton));
      if (index == 1) {
        editor.Type(kInputField, "10");
        EXPECT_EQ(w.Text(kOutputField), "199");
      }
      editor.Type(kInputField, c.input);
      EXPECT_EQ(w.Text(kOutputField), c.output);
      editor.PressCancel();
    });
    viewer::RunTagEditor(profile, index, modified);
  }
  // A function type that does not exist: the reason, and no window.
  viewer::RunTagEditor(profile, 2, modified);
  EXPECT_EQ(modified, 0);
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text, "Tintara cannot read the curve of tag 'bTRC'.");
}

TEST_F(ViewerTest, TheXyzViewerShowsTheValuesAndTheChromaticityOnTheDiagram) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  ASSERT_EQ(profile.AddXyz(MakeSignature("rXYZ"), 0.4361f, 0.2225f, 0.0139f), icc::kOk);
  int modified = 0;
  dialogs_.Expect(kXyzViewer, [](DialogDriver& viewer) {
    auto& w = static_cast<viewer::XyzViewer&>(viewer.Window());
    EXPECT_EQ(w.Text(kXField), "   0.4361");
    EXPECT_EQ(w.Text(kYField), "   0.2225");
    EXPECT_EQ(w.Text(kZField), "   0.0139");
    const dialogs::RecordingCanvas canvas = viewer.Paint(kTagGraph);
    const dialogs::Rect square = w.Square();
    // The locus: 22 points and the first again; (0.1741, 0.0050) is column 44, row 1.
    const auto polylines = canvas.Calls(DrawCall::Kind::kPolyline);
    ASSERT_EQ(polylines.size(), 1u);
    // Point 21 is the last of the locus and point 22 repeats point 0 to close the outline.
    ASSERT_EQ(polylines[0].points.size(), 23u);
    EXPECT_EQ(polylines[0].points.front(), (Point{square.x + 44, square.Bottom() - 1}));
    EXPECT_EQ(polylines[0].points.back(), polylines[0].points.front());
    // (0.7347, 0.2653): column trunc(184.175), row trunc(66.825).
    EXPECT_EQ(polylines[0].points[21], (Point{square.x + 184, square.Bottom() - 66}));
    std::vector<std::string> labels;
    for (const DrawCall& call : canvas.Calls(DrawCall::Kind::kText)) labels.push_back(call.text);
    // Each of the six marks is written twice in a row, once for each axis.
    EXPECT_EQ(labels, (std::vector<std::string>{"0.0", "0.0", "0.2", "0.2", "0.4", "0.4", "0.6",
                                                "0.6", "0.8", "0.8", "1.0", "1.0"}));
    // x = 0.4361 / 0.6725 = 0.64848 → column 162; y = 0.33086 → row 83; 4 pixels each way.
    const auto lines = canvas.Calls(DrawCall::Kind::kLine);
    // The cross is drawn last, so the checks take the final two lines and do not depend on how
    // many come before. The size check keeps size() - 2 from wrapping below zero.
    ASSERT_GE(lines.size(), 2u);
    const Point c{square.x + 162, square.Bottom() - 83};
    // The far end is one past the last pixel, so the arm covers c.x - 4 to c.x + 4, nine pixels.
    EXPECT_EQ(lines[lines.size() - 2].points, (std::vector<Point>{{c.x - 4, c.y}, {c.x + 5, c.y}}));
    EXPECT_EQ(lines.back().points, (std::vector<Point>{{c.x, c.y - 4}, {c.x, c.y + 5}}));
    viewer.Click(dialogs::kIdOk);
  });
  viewer::RunTagEditor(profile, 0, modified);
}

TEST_F(ViewerTest, TheTextAndDescriptionViewersShowTheirParts) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  ASSERT_EQ(profile.AddText(MakeSignature("cprt"), 11, "Public use"), icc::kOk);
  ASSERT_EQ(profile.SetDescription(9, "Our view"), icc::kOk);
  ASSERT_EQ(profile.AddXyz(MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f), icc::kOk);
  int modified = 0;
  dialogs_.Expect(kTextViewer, [](DialogDriver& viewer) {
    EXPECT_EQ(viewer.Window().Title(), "Tintara --- View/Edit Profile('text')");
    EXPECT_EQ(viewer.Window().Text(kTextTypeLabel), "Tag Type: 'text'");
    // The tag size less its 8 header bytes: the builder's tag is 11 + 11 bytes.
    EXPECT_EQ(viewer.Window().Text(kTextLengthField), "14");
    EXPECT_EQ(viewer.Window().Text(kTextField), "Public use");
    viewer.Click(dialogs::kIdOk);
  });
  viewer::RunTagEditor(profile, 0, modified);
  dialogs_.Expect(kDescriptionViewer, [](DialogDriver& viewer) {
    const dialogs::Dialog& w = viewer.Window();
    EXPECT_EQ(w.Text(kAsciiLengthField), "9");
    EXPECT_EQ(w.Text(kAsciiTextField), "Our view");
    for (int id : {kUnicodeCodeField, kUnicodeLengthField, kScriptCodeField, kScriptLengthField})
      EXPECT_EQ(w.Text(id), "0") << id;
    viewer.Click(dialogs::kIdOk);
  });
  viewer::RunTagEditor(profile, 1, modified);
  // The viewers read the tag at the current index only when it has their type.
  profile.SetCurrentTagIndex(2);
  dialogs_.Expect(kTextViewer, [](DialogDriver& viewer) {
    EXPECT_EQ(viewer.Window().Text(kTextField), "");
    viewer.Click(dialogs::kIdOk);
  });
  viewer::TextViewer(profile).DoModal();
}

}  // namespace
}  // namespace viewer_test
