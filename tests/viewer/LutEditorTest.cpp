// The LUT editor's pages through the recording front end: the counts and matrix of 'mft1' and
// 'mft2' tags, the table pages' index rules, Next Channel and graph, the CLUT page's node
// offsets and decodings, and a tag of another type.

#include "lut/EditLutSheet.h"
#include "platform/dialogs/RecordingCanvas.h"
#include "resources/dialogs/ViewerIds.h"
#include "support/V4TagBytes.h"
#include "viewer/ViewerFixture.h"

namespace viewer_test {
namespace {

using namespace resources;
using dialogs::DrawCall;
using dialogs::Point;
using dialogs::SheetDriver;

// Drives the LUT property sheet over profiles built in memory and checks the text, control states
// and drawing calls it yields. A sheet test fills a profile with InitHeader and one tag, queues a
// script for the sheet's title, then opens the sheet with DoModal, so the script has to be queued
// first. Inside the script SelectPage changes the page, and Page gives a driver for moving,
// typing, clicking and painting there. The two tests of lut::TableCurve and lut::NodeOffset call
// the functions directly, with no sheet or profile.
const std::string kLutTitle = "Tintara   -----  View ICC Profile('mft1','mft2')";
constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

class LutEditorTest : public ViewerTest {
 protected:
  void Run(int index, dialogs::RecordingDialogFrontEnd::SheetScript script) {
    Run(index, kLutTitle, std::move(script));
  }
  // The sheet's title names both table types, or a pipeline tag's own type.
  void Run(int index, const std::string& title,
           dialogs::RecordingDialogFrontEnd::SheetScript script) {
    dialogs_.ExpectSheet(title, std::move(script));
    EXPECT_EQ(lut::CEditLutSheet(profile_, index).DoModal(), dialogs::kIdOk);
  }
  icc::IccProfile profile_;
};

// An 'mft1' A2B0 of 3 inputs, 3 outputs and 2 grid points: input table c holds i ^ c (so the
// channels differ), output table c 255 − i, and the CLUT value v of node n, output k, is
// 10 n + k.
void AddLut8(icc::IccProfile& profile) {
  std::vector<std::uint8_t> input(3 * 256), output(3 * 256), clut(8 * 3);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) {
      // Channel 0 is the identity, while channel 2 swaps neighbouring pairs: 200 ^ 2 = 202 and 0 ^
      // 2 = 2. A page that stayed on the wrong channel would show another value.
      input[static_cast<std::size_t>(c * 256 + i)] = static_cast<std::uint8_t>(i ^ c);
      output[static_cast<std::size_t>(c * 256 + i)] = static_cast<std::uint8_t>(255 - i);
    }
  for (int n = 0; n < 8; ++n)
    for (int k = 0; k < 3; ++k)
      clut[static_cast<std::size_t>(n * 3 + k)] = static_cast<std::uint8_t>(10 * n + k);
  // The two fractions sit off any symmetric position, at elements 0 and 7, so a transposed matrix
  // would put -0.25 in field 5 instead of field 7.
  const float matrix[9] = {1.5f, 0, 0, 0, 1, 0, 0, -0.25f, 1};
  // The numbers after the matrix are inputs, input entries, outputs, output entries and grid
  // points. A failed ASSERT_EQ returns from this helper only, and the calling test goes on.
  ASSERT_EQ(profile.AddTable(MakeSignature("A2B0"), true, matrix, 3, 256, 3, 256, 2, input.data(),
                             output.data(), clut.data()),
            icc::kOk);
}

TEST_F(LutEditorTest, AnEightBitTagShowsNoEntryCountsAndSteps256Entries) {
  profile_.InitHeader(3);
  AddLut8(profile_);
  Run(0, [](SheetDriver& sheet) {
    const dialogs::Dialog& general = sheet.Page().Window();
    EXPECT_EQ(general.Text(kLutTypeField), "mft1");
    EXPECT_EQ(general.Text(kLutInputChannelsField), "   3");
    EXPECT_EQ(general.Text(kLutGridPointsField), "   2");
    // An 'mft1' table has 256 entries by definition and the tag stores no counts, so both fields
    // read 0 and are disabled although the tables are full.
    for (int id : {kLutInputEntriesField, kLutOutputEntriesField}) {
      EXPECT_EQ(general.Text(id), "   0");
      EXPECT_FALSE(general.Enabled(id));
    }
    EXPECT_EQ(general.Text(kLutMatrixField), " 1.50");
    EXPECT_EQ(general.Text(kLutMatrixField + 7), "-0.25");
    ASSERT_TRUE(sheet.SelectPage(1));
    auto input = sheet.Page();
    const dialogs::Dialog& w = input.Window();
    EXPECT_EQ(w.Control(kLutIndexSpin)->maximum, 255);
    input.Move(kLutIndexSpin, 255);
    EXPECT_EQ(w.Text(kLutValueField), "255");
    // The hexadecimal digits are padded with spaces to four places, hence the two blanks before
    // FF.
    EXPECT_EQ(w.Text(kLutMemoryField), "0x  FF");
    input.Click(kLutNextChannelButton);
    // The index was 255 before the clicks; changing channel also takes it back to 0, which the
    // index field shows below.
    input.Click(kLutNextChannelButton);  // channel 2: 200 ^ 2 = 202
    EXPECT_EQ(w.Text(kLutChannelField), "2");
    EXPECT_EQ(w.Text(kLutIndexField), "0");
    input.Type(kLutIndexField, "200");
    EXPECT_EQ(w.Text(kLutValueField), "202");
    input.Type(kLutIndexField, "256");  // the entry count: entry 0, 0 ^ 2
    EXPECT_EQ(w.Text(kLutValueField), "2");
    EXPECT_EQ(w.Position(kLutIndexSpin), 0);
    // The third channel's pen; 8-bit values are the heights themselves.
    const dialogs::RecordingCanvas canvas = input.Paint(kLutGraph);
    const auto curve = canvas.Calls(DrawCall::Kind::kPolyline);
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(curve[0].pen.colour, (dialogs::Colour{245, 245, 40}));
    ASSERT_EQ(curve[0].points.size(), 256u);
    const auto& area = static_cast<lut::CEditLutTablePage&>(input.Window()).GraphArea();
    // Rows grow downwards, so the value 202 lies 255 - 202 = 53 rows below the top of the area.
    EXPECT_EQ(curve[0].points[200], (Point{area.x + 200, area.y + 255 - 202}));
    EXPECT_EQ(canvas.Calls(DrawCall::Kind::kLine).size(), 18u);
    // With three channels, the click after channel 2 wraps round to 0.
    input.Click(kLutNextChannelButton);  // back to channel 0
    EXPECT_EQ(w.Text(kLutChannelField), "0");
    EXPECT_EQ(input.Paint(kLutGraph).Calls(DrawCall::Kind::kPolyline)[0].pen.colour,
              (dialogs::Colour{20, 60, 240}));
    ASSERT_TRUE(sheet.SelectPage(2));
    auto clut = sheet.Page();
    // Offset 3 is the fourth trackbar and the fourth value field; the tag has three inputs and
    // three outputs, so both stay disabled.
    EXPECT_FALSE(clut.Window().Enabled(kLutTrackbar + 3));
    EXPECT_FALSE(clut.Window().Enabled(kLutNodeValueField + 3));
    // Node (1, 0, 1) = 4 + 1 = 5: values 50, 51, 52 as Lab.
    clut.Move(kLutTrackbar, 1);
    clut.Move(kLutTrackbar + 2, 1);
    EXPECT_EQ(clut.Window().Text(kLutNodeValueField), " 19.6");  // 50 × 100 / 255
    // Output 1 is a*, stored with an offset of 128: 51 - 128 = -77. The memory field of output 2
    // shows the stored byte instead, 52 = 0x34.
    EXPECT_EQ(clut.Window().Text(kLutNodeValueField + 1), "-77.0");
    EXPECT_EQ(clut.Window().Text(kLutNodeMemoryField + 2), "0x  34");
    ASSERT_TRUE(sheet.SelectPage(3));
    sheet.Page().Move(kLutIndexSpin, 10);
    // Output entry 10 holds 255 - 10 = 245.
    EXPECT_EQ(sheet.Page().Window().Text(kLutValueField), "245");
    sheet.PressOk();
  });
}

// An 'mft2' tag of 1 input and 2 outputs, grid 3, input entries `entries`, output entries 2.
void AddLut16(icc::IccProfile& profile, const char* signature, std::uint32_t entries) {
  // The CLUT has 3 nodes of 2 outputs, so node 1 is the pair 32768, 65280 that the test below
  // decodes.
  std::vector<std::uint16_t> input(entries), output{0, 65535, 65535, 0},
      clut{1000, 2000, 32768, 65280, 65535, 0};
  // `entries` must be at least 2, or the divisor is zero. Four entries give 0, 21845, 43690 and
  // 65535.
  for (std::uint32_t i = 0; i < entries; ++i)
    input[i] = static_cast<std::uint16_t>(i * 65535 / (entries - 1));
  ASSERT_EQ(profile.AddTable(MakeSignature(signature), false, kIdentity, 1, entries, 2, 2, 3,
                             input.data(), output.data(), clut.data()),
            icc::kOk);
}

TEST_F(LutEditorTest, SixteenBitNodesDecodeByConnectionSpaceOnlyForA2BTags) {
  struct Case {
    const char* signature;
    const char* space;
    const char* first;  // node 1's outputs: 32768 and 65280
    const char* second;
  };
  // In Lab, 32768 × 100 / 65280 = 50.196 and 65280 / 256 - 128 = 127. In XYZ, 32768 stands for
  // 1.0, so 65280 gives 1.992. A B2A table puts out device values, so its numbers appear as stored
  // even though the connection space is Lab.
  const Case cases[] = {{"A2B1", "Lab ", "50.196", "127.000"},
                        {"A2B2", "XYZ ", "1.000", "1.992"},
                        {"B2A0", "Lab ", "32768", "65280"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    icc::IccProfile profile;
    profile.InitHeader(1);
    icc::IccHeader header = profile.Header();
    // The space is changed in a local copy of the header, which reaches the profile only through
    // CopyHeader.
    header.connectionSpace = MakeSignature(c.space);
    profile.CopyHeader(header);
    AddLut16(profile, c.signature, 4);
    // The script captures `c` by reference, which holds because DoModal runs it within the same
    // pass of the loop.
    dialogs_.ExpectSheet(kLutTitle, [&](SheetDriver& sheet) {
      EXPECT_EQ(sheet.Page().Window().Text(kLutInputEntriesField), "   4");
      EXPECT_EQ(sheet.Page().Window().Text(kLutOutputEntriesField), "   2");
      ASSERT_TRUE(sheet.SelectPage(2));
      auto clut = sheet.Page();
      EXPECT_FALSE(clut.Window().Enabled(kLutTrackbar + 1));
      EXPECT_EQ(clut.Window().Control(kLutTrackbar)->ticks, (std::vector<int>{0, 1, 2}));
      clut.Move(kLutTrackbar, 1);
      EXPECT_EQ(clut.Window().Text(kLutNodeValueField), c.first);
      EXPECT_EQ(clut.Window().Text(kLutNodeValueField + 1), c.second);
      // The memory field shows the stored word in all three cases, whatever the decoding: 65280 =
      // 0xFF00.
      EXPECT_EQ(clut.Window().Text(kLutNodeMemoryField + 1), "0xFF00");
      sheet.PressOk();
    });
    lut::CEditLutSheet(profile, 0).DoModal();
  }
}

// A table of no entries has no value to show; reading one would run past it.
TEST_F(LutEditorTest, AnInputTableWithoutEntriesShowsZero) {
  profile_.InitHeader(1);
  const std::vector<std::uint16_t> output{0, 65535}, clut{1, 2};
  // The input pointer may be null here because the entry count is 0.
  ASSERT_EQ(profile_.AddTable(MakeSignature("A2B0"), false, kIdentity, 1, 0, 1, 2, 2, nullptr,
                              output.data(), clut.data()),
            icc::kOk);
  Run(0, [](SheetDriver& sheet) {
    EXPECT_EQ(sheet.Page().Window().Text(kLutInputEntriesField), "   0");
    ASSERT_TRUE(sheet.SelectPage(1));
    auto input = sheet.Page();
    input.Type(kLutIndexField, "5");
    EXPECT_EQ(input.Window().Text(kLutValueField), "0");
    // The polyline is still drawn, but with no points; at(0) would throw if the call were absent.
    EXPECT_TRUE(input.Paint(kLutGraph).Calls(DrawCall::Kind::kPolyline).at(0).points.empty());
    sheet.PressOk();
  });
}

TEST(LutGraphTest, SixteenBitTablesSpreadOrSampleTheirEntries) {
  // Two entries reach columns 0 and 255; 512 entries give each column 0 .. 255 the entry
  // trunc(511 × x / 255).
  const std::vector<Point> two = lut::TableCurve({0, 65535}, false, 10, 300);
  EXPECT_EQ(two, (std::vector<Point>{{10, 300}, {265, 45}}));
  // Four entries lie 255 / 3 = 85 columns apart, and 21845 × 255 / 65535 = 85 rows up.
  const std::vector<Point> four = lut::TableCurve({0, 21845, 43690, 65535}, false, 0, 255);
  EXPECT_EQ(four, (std::vector<Point>{{0, 255}, {85, 170}, {170, 85}, {255, 0}}));
  std::vector<std::uint16_t> many(512);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint16_t>(i * 128);
  const std::vector<Point> sampled = lut::TableCurve(many, false, 0, 255);
  ASSERT_EQ(sampled.size(), 256u);
  // Column 1 takes entry trunc(511 / 255) = 2, whose value 256 scales to less than one row, so y
  // stays 255. The last column takes entry 511, 65408, which scales to 254 and gives y = 1.
  EXPECT_EQ(sampled[1], (Point{1, 255 - 2 * 128 * 255 / 65535}));  // entry 2
  EXPECT_EQ(sampled[255].y, 255 - 511 * 128 * 255 / 65535);
}

TEST(LutNodeTest, TheFirstInputVariesSlowest) {
  EXPECT_EQ(lut::NodeOffset({2}, 3, 4), 8u);
  EXPECT_EQ(lut::NodeOffset({1, 2}, 3, 1), 5u);
  // The coordinates are the digits of a number in base `grid`, then multiplied by the outputs: (1
  // × 17² + 0 × 17 + 2) × 3 = 873.
  EXPECT_EQ(lut::NodeOffset({1, 0, 2}, 17, 3), (289u + 2u) * 3u);
  EXPECT_EQ(lut::NodeOffset({1, 1, 1, 1}, 2, 4), 15u * 4u);
  // Five coordinates, like none at all, give offset 0.
  EXPECT_EQ(lut::NodeOffset({1, 1, 1, 1, 1}, 2, 4), 0u);
  EXPECT_EQ(lut::NodeOffset({}, 2, 4), 0u);
}

TEST_F(LutEditorTest, ATagOfAnotherTypeShowsEmptyValues) {
  profile_.InitHeader(2);
  ASSERT_EQ(profile_.AddXyz(MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f), icc::kOk);
  Run(0, [](SheetDriver& sheet) {
    const dialogs::Dialog& general = sheet.Page().Window();
    EXPECT_EQ(general.Text(kLutTypeField), "");
    // The loop relies on the ids from the input channels field to the output entries field being
    // consecutive.
    for (int id = kLutInputChannelsField; id <= kLutOutputEntriesField; ++id)
      EXPECT_EQ(general.Text(id), "   0") << id;
    EXPECT_EQ(general.Text(kLutMatrixField + 4), " 0.00");
    ASSERT_TRUE(sheet.SelectPage(1));
    auto input = sheet.Page();
    // With no channels to step through, Next Channel stays at 0.
    input.Click(kLutNextChannelButton);
    EXPECT_EQ(input.Window().Text(kLutChannelField), "0");
    EXPECT_EQ(input.Window().Text(kLutValueField), "0");
    // Here no polyline is drawn at all, unlike the table without entries, which draws one with no
    // points.
    EXPECT_TRUE(input.Paint(kLutGraph).Calls(DrawCall::Kind::kPolyline).empty());
    ASSERT_TRUE(sheet.SelectPage(2));
    EXPECT_EQ(sheet.Page().Window().Text(kLutNodeValueField), "");
    sheet.PressOk();
  });
}

}  // namespace
}  // namespace viewer_test

namespace viewer_test {
namespace {

using namespace resources;
using dialogs::SheetDriver;

// An 'mAB ' tag shows sampled, under a title naming its type: its A curves as the input tables,
// the CLUT, M curves, matrix and B curves at the nodes of a 3 x 3 x 3 grid (the CLUT's largest
// size), Lab decoded on the tag's own scale. The fixture's CLUT node n holds 1000 n + output;
// the matrix doubles and adds 0.25: node value 2 v + 16383.75, rounded.
TEST_F(LutEditorTest, AnMabTagShowsItsPipelineSampled) {
  profile_.InitHeader(2);
  icc::IccHeader header = profile_.Header();
  header.connectionSpace = MakeSignature("Lab ");
  profile_.CopyHeader(header);
  ASSERT_EQ(test_support::PutTag(profile_, "A2B0", test_support::MabTag()), icc::kOk);
  Run(0, "Tintara   -----  View ICC Profile('mAB ')", [](SheetDriver& sheet) {
    auto general = sheet.Page();
    EXPECT_EQ(general.Window().Text(kLutTypeField), "mAB ");
    EXPECT_EQ(general.Window().Text(kLutGridPointsField), "   3");
    EXPECT_EQ(general.Window().Text(kLutInputEntriesField), " 256");
    ASSERT_TRUE(sheet.SelectPage(1));
    auto input = sheet.Page();
    input.Type(kLutIndexField, "64");
    EXPECT_EQ(input.Window().Text(kLutValueField), "4128");  // (64 / 255)^2 x 65535
    ASSERT_TRUE(sheet.SelectPage(2));
    auto clut = sheet.Page();
    EXPECT_EQ(clut.Window().Text(kLutNodeMemoryField), "0x4000");      // 16384
    EXPECT_EQ(clut.Window().Text(kLutNodeValueField), "25.000");       // 16384 x 100 / 65535
    EXPECT_EQ(clut.Window().Text(kLutNodeValueField + 1), "-64.241");  // 16386 x 255 / 65535 - 128
    // The middle node lies halfway between the CLUT's nodes 2, 3, 8 and 9: 5500 + output.
    for (int i = 0; i < 3; ++i) clut.Move(kLutTrackbar + i, 1);
    EXPECT_EQ(clut.Window().Text(kLutNodeMemoryField + 2), "0x6AFC");  // 2 x 5502 + 16383.75
    // The last node is the CLUT's node 11.
    for (int i = 0; i < 3; ++i) clut.Move(kLutTrackbar + i, 2);
    EXPECT_EQ(clut.Window().Text(kLutNodeMemoryField), "0x95F0");  // 38384
    ASSERT_TRUE(sheet.SelectPage(3));
    auto output = sheet.Page();
    output.Type(kLutIndexField, "100");
    EXPECT_EQ(output.Window().Text(kLutValueField), "25700");  // identity: 257 x 100
    sheet.PressOk();
  });
}

// An 'mBA ' tag whose CLUT has one grid size shows that CLUT's nodes as they are.
TEST_F(LutEditorTest, AnMbaTagShowsItsOwnNodes) {
  profile_.InitHeader(3);
  std::vector<std::uint16_t> values;
  for (int n = 0; n < 8; ++n)
    for (int k = 0; k < 4; ++k) values.push_back(static_cast<std::uint16_t>(100 * n + k));
  ASSERT_EQ(test_support::PutTag(profile_, "B2A0",
                                 test_support::IdentityCurvesLutTag("mBA ", 3, 4, 2, values)),
            icc::kOk);
  Run(0, "Tintara   -----  View ICC Profile('mBA ')", [](SheetDriver& sheet) {
    EXPECT_EQ(sheet.Page().Window().Text(kLutTypeField), "mBA ");
    ASSERT_TRUE(sheet.SelectPage(2));
    auto clut = sheet.Page();
    clut.Move(kLutTrackbar, 1);
    clut.Move(kLutTrackbar + 2, 1);
    EXPECT_EQ(clut.Window().Text(kLutNodeValueField), "  500");  // node (1, 0, 1) is node 5
    EXPECT_EQ(clut.Window().Text(kLutNodeValueField + 3), "  503");
    sheet.PressOk();
  });
}

}  // namespace
}  // namespace viewer_test
