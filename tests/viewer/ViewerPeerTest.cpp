// Real profiles of the installed packages in the viewer, their header pages beside
// `tintara profile show`; a curve edited and saved in the viewer, read back by Little CMS.

#include <lcms2.h>
#include <algorithm>
#include <cmath>

#include <map>
#include <sstream>

#include "platform/dialogs/PageRegistry.h"
#include "resources/dialogs/ViewerIds.h"
#include "support/InstalledProfiles.h"
#include "support/RunProgram.h"
#include "viewer/CurveEditor.h"
#include "viewer/TagDispatcher.h"
#include "viewer/ViewerFixture.h"

namespace viewer_test {
namespace {

using namespace resources;
using dialogs::DialogDriver;
using dialogs::SheetDriver;
using platform::Answer;

// The header lines of `tintara profile show`: label → value, quotes taken off.
std::map<std::string, std::string> ShownHeader(const std::string& text) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(text);
  std::string line;
  // The first blank line ends the header, so whatever the program prints after it never reaches
  // the map.
  while (std::getline(lines, line) && !line.empty()) {
    // The colon stays in the label, as in the table of fields below. Only the first colon counts,
    // so a value with colons of its own stays whole. In a line without one, npos + 1 wraps to 0
    // and the label is empty.
    const std::string label = line.substr(0, line.find(':') + 1);
    // Values start at column 25, past the longest label looked up here, "Profile file signature:"
    // with its 23 characters. The size test also keeps substr from throwing on a shorter line.
    std::string value = line.size() > 25 ? line.substr(25) : "";
    // Two characters at least, or a lone quote would count as both the opening and the closing
    // one. Blanks inside the quotes stay: 'RGB ' gives "RGB " with its space.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
      value = value.substr(1, value.size() - 2);
    fields[label] = value;
  }
  return fields;
}

using ViewerPeerTest = ViewerTest;

TEST_F(ViewerPeerTest, EveryInstalledProfileShowsTheHeaderThatProfileShowGives) {
  const std::vector<std::string> paths = test_support::InstalledProfiles();
  // A floor on the count, since the loop below would pass without checking anything on a machine
  // with no profiles.
  ASSERT_GE(paths.size(), 30u);
  // Each control with the label that has to match the program's output to the letter, double
  // blanks and colon included: at() throws on a label that is not in the map.
  const std::pair<int, const char*> fields[] = {{kSizeField, "Size:"},
                                                {kVersionField, "Version:"},
                                                {kFileSignatureField, "Profile file signature:"},
                                                {kColourSpaceField, "Data color space:"},
                                                {kConnectionSpaceField, "Interchange space:"},
                                                {kManufacturerField, "Device manufacturer:"},
                                                {kCreationDateField, "Creation date:"},
                                                {kIlluminantField, "Illuminant  XYZ:"},
                                                {kPlatformField, "Primary platform:"},
                                                {kCmmTypeField, "CMM Type:"},
                                                {kDeviceClassField, "Profile class:"},
                                                {kFlagsField, "Flags:"},
                                                {kDeviceModelField, "Device model:"},
                                                {kTagCountField, "Tags:"}};
  for (const std::string& original : paths) {
    SCOPED_TRACE(original);
    // The viewer opens its file for writing too: a copy of the installed one.
    const std::string path = PathOf("viewed.icm");
    // Every round writes to the same name, so from the second profile on the copy would throw
    // without overwrite_existing.
    std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
    const test_support::ProgramResult shown = test_support::RunProgram(
        {std::string(TINTARA_BIN_DIR) + "/tintara", "profile", "show", path}, root_);
    ASSERT_EQ(shown.exit, 0) << shown.err;
    const std::map<std::string, std::string> expected = ShownHeader(shown.out);
    // The recorder keeps its messages from round to round; the count after View holds only if it
    // starts from none.
    messages_.messages.clear();
    View(path, [&](SheetDriver& sheet) {
      const dialogs::Dialog& page = sheet.Page().Window();
      for (const auto& [id, label] : fields) EXPECT_EQ(page.Text(id), expected.at(label)) << label;
      ASSERT_TRUE(sheet.SelectPage(1));
      ASSERT_TRUE(sheet.SelectPage(2));
      sheet.PressCancel();
    });
    // The one message is question 2177, which View answers. A second would mean that the viewer
    // had something to say about this profile.
    EXPECT_EQ(messages_.messages.size(), 1u) << messages_.messages[0].text;
  }
}

// Every tag of every installed profile opens in its window (or, for other types, says that it
// has none) and closes unchanged; the LUT editor shows each of its pages.
TEST_F(ViewerPeerTest, EveryTagOfTheInstalledProfilesOpensAndClosesUnchanged) {
  int windows = 0;
  for (const std::string& path : test_support::InstalledProfiles()) {
    SCOPED_TRACE(path);
    icc::IccProfile profile;
    ReadProfile(profile, path);
    for (int index = 0; index < static_cast<int>(profile.GetTagCount()); ++index) {
      const icc::Signature type = profile.GetTagTypeAt(index);
      const auto close = [](DialogDriver& window) { window.Click(dialogs::kIdOk); };
      if (type == icc::kLut8Type || type == icc::kLut16Type || type == icc::kLutAToBType ||
          type == icc::kLutBToAType) {
        // The two older LUT types share one title that names both, whichever the tag has; the two
        // pipeline types are each named by their own signature.
        const bool pipeline = type == icc::kLutAToBType || type == icc::kLutBToAType;
        const std::string types = pipeline ? "'" + icc::SignatureText(type) + "'" : "'mft1','mft2'";
        dialogs_.ExpectSheet("Tintara   -----  View ICC Profile(" + types + ")",
                             [](SheetDriver& sheet) {
                               for (int page = 1; page < 4; ++page)
                                 EXPECT_TRUE(sheet.SelectPage(page));
                               sheet.PressOk();
                             });
      } else if (type == icc::kCurveType || type == icc::kParametricCurveType) {
        dialogs_.Expect(kCurveEditor, close);
      } else if (type == icc::kXyzType) {
        dialogs_.Expect(kXyzViewer, [](DialogDriver& window) {
          window.Paint(kTagGraph);
          window.Click(dialogs::kIdOk);
        });
      } else if (type == icc::kTextType || type == icc::kMultiLocalizedType ||
                 type == icc::kS15Fixed16ArrayType) {
        dialogs_.Expect(kTextViewer, [](DialogDriver& window) {
          EXPECT_NE(window.Window().Text(kTextField), "");  // every one has something to show
          window.Click(dialogs::kIdOk);
        });
      } else if (type == icc::kDescriptionType) {
        dialogs_.Expect(kDescriptionViewer, close);
      } else {
        // Cancels the increment below, so that only tags with a window count. No script is queued
        // either, as none should open.
        --windows;
      }
      ++windows;
      // Taken before the editor runs; together with the modified count it shows that opening and
      // closing left the tag alone.
      const std::string size = profile.GetTagSizeText(index);
      int modified = 0;
      viewer::RunTagEditor(profile, index, modified);
      EXPECT_EQ(modified, 0);
      EXPECT_EQ(profile.GetTagSizeText(index), size);
      // Checked after each tag: a script left over means the expected window never opened, and it
      // would still be queued when the next tag's window comes up.
      EXPECT_EQ(dialogs_.Pending(), 0u) << index;
    }
  }
  EXPECT_GT(windows, 200);
}

// sRGB's green curve dragged at its middle point and saved with a new name: Little CMS reads
// the curve the editor drew, the Lagrange polynomial through the five points at every input
// level, and the editor reopens it with the same points.
TEST_F(ViewerPeerTest, ACurveEditedInTheViewerIsTheOneLittleCmsReads) {
  const std::string path = PathOf("srgb.icc");
  std::filesystem::copy_file("/usr/share/color/icc/sRGB.icc", path);
  icc::IccProfile original;
  ReadProfile(original, path);
  const int green = original.FindTag(MakeSignature("gTRC"));
  ASSERT_GE(green, 0);
  // The saved points: the original curve at 0, 64, 192 and 255, and 200 × 65535 / 255 = 51400
  // for the dragged middle one.
  std::uint16_t table[256];
  ASSERT_EQ(original.CurveToTable(MakeSignature("gTRC"), table), icc::kOk);
  const double x[5] = {0, 64, 128, 192, 255};
  const double y[5] = {double(table[0]), double(table[64]), 51400, double(table[192]),
                       double(table[255])};
  dialogs::Point dragged{};
  // All the scripts are queued before RunPage and run inside it, so the locals they capture by
  // reference are still alive. The curve editor's script runs in the middle of the sheet's, while
  // the click on the tag's button is being handled.
  dialogs_.Expect(kViewerOpenPage, [&](DialogDriver& page) {
    page.Type(kProfileNameField, path);
    page.Click(dialogs::kIdNext);
  });
  dialogs_.ExpectSheet(kSheetTitle, [&](SheetDriver& sheet) {
    ASSERT_TRUE(sheet.SelectPage(1));
    // The tag's index is the offset from the first open button, so the green curve has to be among
    // the tags listed on this page.
    sheet.Page().Click(kTagOpenButton1 + green);
    sheet.PressOk();
  });
  dialogs_.Expect(kCurveEditor, [&](DialogDriver& editor) {
    auto& w = static_cast<viewer::CurveEditor&>(editor.Window());
    // Without Edit a drag moves nothing.
    editor.Click(kEditButton);
    const dialogs::Point middle = w.ControlPoint(2);
    // Heights count up from row 255 of the area, so row 55 is height 255 − 55 = 200.
    editor.Drag(kTagGraph, middle, {middle.x, w.GraphArea().y + 55});  // height 200
    dragged = w.ControlPoint(2);
    // Save has to come before Close, which on its own leaves the tag as it was.
    editor.Click(kSaveButton);
    EXPECT_EQ(w.Text(kItemsField), "256");
    editor.Click(dialogs::kIdOk);
  });
  dialogs_.Expect(kSavePrompt, [&](DialogDriver& prompt) {
    // Typed without an extension; the file read below is edited.icp.
    prompt.Type(kSaveNameField, PathOf("edited"));
    prompt.Click(kIdYes);
  });
  messages_.answers.push_back(Answer::kNo);
  dialogs::RunPage(kViewerOpenPage);

  cmsHPROFILE profile = cmsOpenProfileFromFile(PathOf("edited.icp").c_str(), "r");
  ASSERT_NE(profile, nullptr);
  // The curve belongs to the profile handle: it is not freed here, and is valid only until
  // cmsCloseProfile.
  const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigGreenTRCTag));
  ASSERT_NE(curve, nullptr);
  // With 256 entries, input i × 257 falls exactly on entry i, so the comparison below involves no
  // interpolation between entries.
  ASSERT_EQ(cmsGetToneCurveEstimatedTableEntries(curve), 256u);
  for (int i = 0; i < 256; ++i) {
    double value = 0;
    // Each term is 1 × y[k] at its own point and 0 at the other four. At i = 128 only k = 2 is
    // left, and the sum is 51400.
    for (int k = 0; k < 5; ++k) {
      double term = y[k];
      for (int j = 0; j < 5; ++j)
        if (j != k) term *= (i - x[j]) / (x[k] - x[j]);
      value += term;
    }
    // Between the points the polynomial can leave the 16-bit range, so it is clamped before the
    // cast. The top is 65534 because the editor draws 65535 one lower.
    const auto expected = static_cast<cmsUInt16Number>(std::clamp(std::trunc(value), 0.0, 65534.0));
    EXPECT_EQ(cmsEvalToneCurve16(curve, static_cast<cmsUInt16Number>(i * 257)), expected) << i;
  }
  cmsCloseProfile(profile);

  // Reopened, the editor shows the points where they were dragged.
  icc::IccProfile edited;
  ReadProfile(edited, PathOf("edited.icp"));
  dialogs_.Expect(kCurveEditor, [&](DialogDriver& editor) {
    auto& w = static_cast<viewer::CurveEditor&>(editor.Window());
    EXPECT_EQ(w.Text(kItemsField), "256");
    // The control points are now worked out from the 256 saved entries, so this also checks that
    // the drawn curve passes through the dragged point.
    EXPECT_EQ(w.ControlPoint(2), dragged);
    editor.Click(dialogs::kIdOk);
  });
  int modified = 0;
  viewer::RunTagEditor(edited, edited.FindTag(MakeSignature("gTRC")), modified);
}

}  // namespace
}  // namespace viewer_test
