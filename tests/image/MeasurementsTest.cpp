// The check and the merge of two chart measurements: the Lab difference, the comparison
// result and its check-list lines, the merged IT8.7/3 file, the refusal of unusable inputs,
// and tintara compare / merge on real FOGRA data.

#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "image/Measurements.h"
#include "image/SamplePatchIndex.h"
#include "image/SamplePatches.h"
#include "image/TiffTestSupport.h"
#include "measure/MeasurementSet.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"
#include "support/FograData.h"
#include "support/TextFiles.h"
#include "support/WriteFaults.h"

namespace {

using image::ComparisonRecord;
using image::XyzColor;

// TINTARA_BIN_DIR has to be a quoted string macro, because it is joined to "/tintara" as adjacent
// literals. The result is a plain pointer, so in a sum the other operand must be a std::string;
// that is why the command lines below put their arguments in brackets first.
constexpr const char* kProgram = TINTARA_BIN_DIR "/tintara";

// The lines of the merged file before the data, as the measurement software of the chart
// writes them.
constexpr const char* kMergedHeader =
    "IT8.7/3\n"
    "ORIGINATOR \"Velmora\"\n"
    "DESCRIPTOR \"Hueward\"\n"
    "CREATED \"Self_aided\"\n"
    "PROD_DATE \"1996/01/19\"\n"
    "SERIAL \"5x7 c30330xx\"\n"
    "MANUFACTURER \"Velmora\"\n"
    "NUMBER_OF_FIELDS    5\n"
    "BEGIN_DATA_FORMAT\n"
    "SAMPLE_ID  SAMPLE_LOC XYZ_X XYZ_Y XYZ_Z\n"
    "END_DATA_FORMAT\n"
    "NUMBER_OF_SETS\t928\n"
    "BEGIN_DATA\n"
    "#1996.01.19\n";

using test_support::ReadText;
using test_support::WriteText;

// getline drops the line feed, so a text that ends with one gives no empty last entry, and an
// empty text gives no lines. A carriage return would stay at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The tests read this table from entry 1 to 928, so patch n is patches[n], while readings and
// measured lines count from 0.
image::SamplePatches Patches() {
  image::SamplePatches patches;
  image::GeneratePatches(patches);
  return patches;
}

// The index writer takes an open platform::File, so the text takes a detour through a temporary
// file, which is removed again once read.
std::string IndexText() {
  platform::File file;
  // One file per process: ctest runs the tests of this program side by side.
  const std::string path = std::filesystem::temp_directory_path() /
                           ("tintara-measure-index-" + std::to_string(::getpid()) + ".idx");
  // A function that returns a value cannot use ASSERT_TRUE, so a failed open is recorded and the
  // code runs on.
  EXPECT_TRUE(file.Open(path, platform::File::Mode::kCreate));
  image::WriteSamplePatchIndex(file, Patches());
  // Closed before the text is read back through a second handle on the same path.
  file.Close();
  std::string text = ReadText(path);
  std::filesystem::remove(path);
  return text;
}

// Readings as the measuring software writes them: "%d %f %f %f" for patches 1 to 928.
std::string MeasuredText(const std::vector<XyzColor>& readings) {
  std::string text;
  // Numbers start at 1 and follow the order of the vector, so readings[6] becomes the line of
  // patch 7. Six decimals are enough for the values used here: 96.42f is written as 96.419998 and
  // reads back as the same float.
  for (std::size_t i = 0; i < readings.size(); ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "%d %f %f %f\n", static_cast<int>(i + 1), readings[i].x,
                  readings[i].y, readings[i].z);
    text += line;
  }
  return text;
}

// Whole numbers that differ from patch to patch: patch i (from 0) reads
// (20 + i % 50, 30 + i % 40, 10 + i % 30).
std::vector<XyzColor> BaseReadings() {
  std::vector<XyzColor> readings;
  // Worked for patch 183 (i = 182): 182 % 50 = 32, 182 % 40 = 22 and 182 % 30 = 2 give (52, 52,
  // 12). Whole numbers print without rounding, so expected lines can be written down by hand.
  for (int i = 0; i < 928; ++i) {
    readings.push_back({static_cast<float>(20 + i % 50), static_cast<float>(30 + i % 40),
                        static_cast<float>(10 + i % 30)});
  }
  return readings;
}

// Gives each test a valid index on disk and the paths of both inputs and both outputs. A test
// writes First() and Second() itself before it calls Compare() or Merge(); the recording front end
// then shows whether a message was raised.
class MeasurementsTest : public imagetest::ScratchTest {
 protected:
  // The base class goes first, since the index is written to a path that comes from it.
  void SetUp() override {
    ScratchTest::SetUp();
    WriteText(Index(), IndexText());
  }
  // Memory faults are armed through static calls and not through this object, so they are reset
  // here to keep an armed fault from reaching the next test.
  void TearDown() override {
    platform::MemoryFaults::Reset();
    ScratchTest::TearDown();
  }

  // The command tests pass only the colour folder, and the program then looks for the index under
  // this very name, so the name cannot be changed here alone.
  std::string Index() const { return Path("iso873.idx"); }
  std::string First() const { return Path("first.txt"); }
  std::string Second() const { return Path("second.txt"); }
  std::string Result() const { return Path("Measure.txt"); }
  std::string Merged() const { return Path("merged.txt"); }

  // The tests below expect 1 when no difference is listed, 0 when at least one is, and -1 when an
  // input, the output or memory fails. Testing the result as a truth value would therefore take a
  // failure for a match.
  int Compare() { return image::CompareMeasurements(Index(), First(), Second(), Result()); }
  bool Merge() { return image::MergeMeasurements(Index(), First(), Second(), Merged()); }

  // Declared before scoped_, which is built from it: members are built in this order and destroyed
  // in the reverse one, so the recorder outlives the scope that refers to it.
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scoped_{frontEnd_};
};

TEST(XyzToLabD50Test, HandWorkedValues) {
  struct Case {
    XyzColor xyz;
    float l, a, b;
    float tolerance;
  };
  const Case cases[] = {
      // The white itself: every ratio is 1.
      {{96.42f, 100.0f, 82.49f}, 100.0f, 0.0f, 0.0f, 0.0f},
      // Ratios 0.9^3, 0.8^3, 0.7^3: f = 0.9, 0.8, 0.7, L = 116 x 0.8 - 16, a = 500 x 0.1,
      // b = 200 x 0.1.
      {{96.42f * 0.729f, 51.2f, 82.49f * 0.343f}, 76.8f, 50.0f, 20.0f, 2e-4f},
      // Below 0.008856 the straight segment: f(0.008) = 7.787 x 0.008 + 0.13793103 = 0.20022703,
      // L = 7.2263355; X and Z at 0 give f = 0.13793103: a = -31.14800, b = 12.45920.
      {{0.0f, 0.8f, 0.0f}, 7.2263355f, -31.148f, 12.4592f, 2e-4f},
  };
  for (const Case& c : cases) {
    // The expected values divide by the white (96.42, 100, 82.49). In the third case a = 500 x
    // (0.13793103 - 0.20022703) = -31.148 and b = 200 x (0.20022703 - 0.13793103) = 12.4592.
    const image::LabColor lab = image::XyzToLabD50(c.xyz);
    // With the tolerance 0 of the white case EXPECT_NEAR accepts only the exact value.
    EXPECT_NEAR(lab.l, c.l, c.tolerance) << c.xyz.x << " " << c.xyz.y << " " << c.xyz.z;
    EXPECT_NEAR(lab.a, c.a, c.tolerance) << c.xyz.x << " " << c.xyz.y << " " << c.xyz.z;
    EXPECT_NEAR(lab.b, c.b, c.tolerance) << c.xyz.x << " " << c.xyz.y << " " << c.xyz.z;
  }
}

// The number starts at column 0, the first reading at 6, the second at 28 and the difference at
// 51, all counted from the start of the line.
TEST(CheckListLineTest, ColumnsOfTheSecondReadingAndTheDifference) {
  struct Case {
    ComparisonRecord record;
    const char* line;
  };
  // In the last case the first reading is 23 characters long and ends at 29, so the second starts
  // at 30 instead of 28. That one ends at 50, and the difference is back at 51: an overlong
  // reading costs only the padding that follows it.
  const Case cases[] = {
      {{7, {96.42f, 100.0f, 82.49f}, {95.27f, 100.0f, 82.49f}, 2.004f},
       "7     96.42 100.00 82.49    95.27 100.00 82.49     2.00"},
      {{1, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, 0.5f},
       "1     1.00 2.00 3.00        4.00 5.00 6.00         0.50"},
      // The widest readings of a two-digit number still leave spaces before the next column.
      {{10, {100.0f, 100.0f, 100.0f}, {100.0f, 100.0f, 100.0f}, 2.5f},
       "10    100.00 100.00 100.00  100.00 100.00 100.00   2.50"},
      // Too long for its columns: one space keeps the numbers apart.
      {{928, {1000.0f, 1000.0f, 1000.0f}, {100.0f, 100.0f, 100.0f}, 12.34f},
       "928   1000.00 1000.00 1000.00 100.00 100.00 100.00 12.34"},
  };
  for (const Case& c : cases) EXPECT_EQ(image::FormatCheckListLine(c.record), c.line);
  // Each searched number occurs once in the line, so find gives the start of its column: 6 + 18
  // characters + 4 spaces = 28, then 28 + 18 + 5 = 51.
  EXPECT_EQ(std::string(cases[0].line).find("95.27"), 28u);
  EXPECT_EQ(std::string(cases[0].line).find("2.00"), 51u);
}

TEST_F(MeasurementsTest, IdenticalFilesListNothingAndMergeToTheirValues) {
  WriteText(First(), MeasuredText(BaseReadings()));
  WriteText(Second(), MeasuredText(BaseReadings()));
  // An old result is put there first, so that the empty file below proves that a comparison
  // without differences replaces it and does not merely leave it alone.
  WriteText(Result(), "old result\n");
  EXPECT_EQ(Compare(), 1);
  EXPECT_TRUE(std::filesystem::exists(Result()));
  EXPECT_EQ(ReadText(Result()), "");
  EXPECT_TRUE(image::ReadCheckList(Result()).empty());

  ASSERT_TRUE(Merge());
  const std::vector<std::string> lines = Lines(ReadText(Merged()));
  // 14 header lines, one line for each patch and END_DATA. Patch n therefore stands at lines[13 +
  // n]. The test stops here on another count, because the fixed positions below could lie outside
  // the vector.
  ASSERT_EQ(lines.size(), 14u + 928u + 1u);
  EXPECT_EQ(lines[14], "  1  \"0A01\"  20.00  30.00  10.00");
  // A name of three characters keeps its quotes tight and is padded on the left, so the columns
  // after it stay aligned with those of four-character names.
  EXPECT_EQ(lines[14 + 182], "183   \"1A1\"  52.00  52.00  12.00");
  EXPECT_EQ(lines[14 + 927], "928  \"26D4\"  47.00  37.00  37.00");
  EXPECT_EQ(lines.back(), "END_DATA");
  EXPECT_TRUE(frontEnd_.messages.empty());
}

// A full disk or a kill while "Measure.txt" or the merged file is written leaves the old one.
TEST_F(MeasurementsTest, AFailedWriteLeavesTheOldResultAndMerge) {
  std::vector<XyzColor> second = BaseReadings();
  // The step of 5 is enough even for the brightest patches: from Y = 69 to 74, L alone rises by
  // about 2.4, above the limit of 2. All 928 patches are listed, which makes the result file
  // longer than 20000 bytes, the largest number passed below; the merged file is longer than that
  // too.
  for (XyzColor& reading : second) reading.y += 5.0f;  // every patch differs
  WriteText(First(), MeasuredText(BaseReadings()));
  WriteText(Second(), MeasuredText(second));
  const test_support::Bytes old = {'o', 'l', 'd', '\n'};
  // The callback runs the comparison and checks that it reports the failure with -1; the helper is
  // given the old bytes that must still be in place afterwards.
  test_support::ExpectPreviousKept(Result(), old, {0, 100, 20000},
                                   [&] { EXPECT_EQ(Compare(), -1); });
  test_support::ExpectPreviousKept(Merged(), old, {0, 100, 20000}, [&] { EXPECT_FALSE(Merge()); });
}

TEST_F(MeasurementsTest, MergedFileByteForByte) {
  std::vector<XyzColor> first = BaseReadings();
  std::vector<XyzColor> second = BaseReadings();
  // Patch 5 averages to (12.5, 20, 7.5). Halves and quarters are exact in binary and fit two
  // decimals, so the expected text does not hang on how a value is rounded.
  first[4] = {10.0f, 20.0f, 5.0f};
  second[4] = {15.0f, 20.0f, 10.0f};
  second[99] = {first[99].x + 1.0f, first[99].y + 0.5f, first[99].z - 1.0f};
  WriteText(First(), MeasuredText(first));
  WriteText(Second(), MeasuredText(second));
  ASSERT_TRUE(Merge());
  const std::string merged = ReadText(Merged());

  const image::SamplePatches patches = Patches();
  std::string expected = kMergedHeader;
  // The whole file is built a second time from the patch table and the readings. The loop counts
  // patches from 1, while the readings start at 0.
  for (int n = 1; n <= 928; ++n) {
    const XyzColor& a = first[static_cast<std::size_t>(n - 1)];
    const XyzColor& b = second[static_cast<std::size_t>(n - 1)];
    // The name in quotes, right-aligned in six characters: "0A01" and  "1A1".
    std::string name = patches[n].name;
    // One-digit columns carry a leading space in the table, as in " 1A1". It must go before the
    // quotes are added, or it would end up inside them.
    if (name[0] == ' ') name.erase(0, 1);
    name = '"' + name + '"';
    char line[128];
    // Dividing by 2.0 makes the mean a double, which is what %3.2f takes. The name is padded to
    // six characters with its quotes: "0A01" fills them, "1A1" gets one space in front.
    std::snprintf(line, sizeof line, "%3d  %6s  %3.2f  %3.2f  %3.2f\n", n, name.c_str(),
                  (a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
    expected += line;
  }
  expected += "END_DATA\n";
  EXPECT_EQ(merged, expected);
  const std::vector<std::string> lines = Lines(merged);
  // Literal lines, so that a mistake shared by the merge and by the format string above would
  // still show.
  EXPECT_EQ(lines[14 + 4], "  5  \"0A05\"  12.50  20.00  7.50");
  // Patch 100 (i = 99): (69.5, 49.25, 18.5).
  EXPECT_EQ(lines[14 + 99], "100  \"0H09\"  69.50  49.25  18.50");
}

TEST_F(MeasurementsTest, DifferencesFromTwoAreListed) {
  // Patch 7 reads the white, then the white with X scaled by c^3: f(X) drops from 1 to c, so
  // the difference is 500 (1 - c): 1.990 for c = 0.99602, 2.004 for c = 0.995992.
  struct Case {
    // The factor c is applied to X as c^3, because the Lab formula takes the cube root: 500 x (1 -
    // 0.99602) = 1.990 stays below the limit of 2, and 500 x (1 - 0.995992) = 2.004 passes it.
    double c;
    int result;
    const char* resultText;
    // The stored line has single spaces; the check list shows the same numbers padded into
    // columns. A null pointer stands for an empty list.
    const char* checkLine;
  };
  const Case cases[] = {
      {0.99602, 1, "", nullptr},
      {0.995992, 0, "7 96.42 100.00 82.49 95.27 100.00 82.49 2.00\n",
       "7     96.42 100.00 82.49    95.27 100.00 82.49     2.00"},
  };
  for (const Case& c : cases) {
    std::vector<XyzColor> first = BaseReadings();
    std::vector<XyzColor> second = BaseReadings();
    // Both files read the white at patch 7, so Y and Z agree there. L and b do not move, and the
    // whole difference comes from a.
    first[6] = second[6] = {96.42f, 100.0f, 82.49f};
    // For the second case 96.42 x 0.995992^3 = 95.265, which is printed as 95.27 in the result.
    second[6].x = static_cast<float>(96.42 * c.c * c.c * c.c);
    WriteText(First(), MeasuredText(first));
    WriteText(Second(), MeasuredText(second));
    EXPECT_EQ(Compare(), c.result) << c.c;
    EXPECT_EQ(ReadText(Result()), c.resultText) << c.c;
    const std::vector<std::string> list = image::ReadCheckList(Result());
    if (c.checkLine == nullptr) {
      EXPECT_TRUE(list.empty());
    } else {
      EXPECT_EQ(list, std::vector<std::string>{c.checkLine});
    }
  }
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(MeasurementsTest, CheckListReadsUntilTheEndOrABrokenLine) {
  WriteText(Result(),
            "3 1.00 2.00 3.00 4.00 5.00 6.00 7.00\n"
            "\n"
            "12 10.00 20.00 30.00 11.00 21.00 31.00 2.45\n"
            "13 broken\n"
            "14 1.00 2.00 3.00 4.00 5.00 6.00 7.00\n");
  const std::vector<std::string> list = image::ReadCheckList(Result());
  EXPECT_EQ(list, (std::vector<std::string>{
                      "3     1.00 2.00 3.00        4.00 5.00 6.00         7.00",
                      "12    10.00 20.00 30.00     11.00 21.00 31.00      2.45",
                  }));
  // A missing file gives the same empty list as a comparison without differences, so the list
  // alone cannot tell the two apart.
  EXPECT_TRUE(image::ReadCheckList(Path("missing.txt")).empty());
}

TEST_F(MeasurementsTest, UnusableInputsWriteNothing) {
  const std::string index = IndexText();
  const std::string measured = MeasuredText(BaseReadings());
  const std::vector<std::string> indexLines = Lines(index);
  const std::vector<std::string> measuredLines = Lines(measured);
  // Joins the first count lines and ends each with a line feed; a count of 927 gives a file that
  // is one patch short. The count must not exceed the number of lines.
  auto join = [](const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += lines[i] + "\n";
    return text;
  };
  // Works on a copy and keeps the number of lines, so that the replaced line is the only reason
  // for a refusal. Position 2 is patch 3 and position 11 is patch 12.
  auto replaceLine = [&](const std::vector<std::string>& lines, std::size_t at,
                         const std::string& line) {
    std::vector<std::string> copy = lines;
    copy[at] = line;
    return join(copy, copy.size());
  };
  struct Case {
    const char* what;
    std::string index, first, second;
    // The flags come last and default to true, so most cases leave them out. To drop a later file
    // the earlier flags must be spelled out: false alone drops the index, true, false drops the
    // first file.
    bool writeIndex = true, writeFirst = true, writeSecond = true;
  };
  // Each case spoils one of the three inputs and leaves the other two good. The lines of 300000
  // characters must be refused as a whole; cutting them at a buffer's end could leave something
  // that looks like a valid line.
  const std::vector<Case> cases = {
      {"index missing", index, measured, measured, false},
      {"index of 927 patches", join(indexLines, 927), measured, measured},
      {"index name over 7 characters", replaceLine(indexLines, 2, "3 0A03ABCD 0 0 0 0"), measured,
       measured},
      {"index line broken", replaceLine(indexLines, 2, "3 0A03 x 0 0 0"), measured, measured},
      {"index line of 300000 characters",
       replaceLine(indexLines, 2, "3 0A03 " + std::string(300000, '7') + " 0 0 0"), measured,
       measured},
      {"first missing", index, measured, measured, true, false},
      {"first of 927 lines", index, join(measuredLines, 927), measured},
      {"first is an IT8.7/3 file", index, std::string(kMergedHeader) + measured, measured},
      {"first value not a number", index, replaceLine(measuredLines, 11, "12 1.0 abc 3.0"),
       measured},
      {"first value infinite", index, replaceLine(measuredLines, 11, "12 inf 1 1"), measured},
      {"first line with a fifth field", index, replaceLine(measuredLines, 11, "12 1 2 3 4"),
       measured},
      {"first line of 300000 characters", index,
       replaceLine(measuredLines, 11, "12 1 2 " + std::string(300000, '3')), measured},
      {"second missing", index, measured, measured, true, true, false},
      {"second of no lines", index, measured, ""},
  };
  for (const Case& c : cases) {
    // All three inputs are removed first, otherwise a case with a missing file would find the one
    // left by the case before it.
    std::filesystem::remove(Index());
    std::filesystem::remove(First());
    std::filesystem::remove(Second());
    if (c.writeIndex) WriteText(Index(), c.index);
    if (c.writeFirst) WriteText(First(), c.first);
    if (c.writeSecond) WriteText(Second(), c.second);
    // Both outputs hold old text before the calls, and it must survive: a refusal may neither
    // empty nor replace an existing file.
    WriteText(Result(), "old result\n");
    WriteText(Merged(), "old merge\n");
    EXPECT_EQ(Compare(), -1) << c.what;
    EXPECT_FALSE(Merge()) << c.what;
    EXPECT_EQ(ReadText(Result()), "old result\n") << c.what;
    EXPECT_EQ(ReadText(Merged()), "old merge\n") << c.what;
  }
  // Unusable inputs are reported through the return value alone, unlike the memory failures
  // further down, which do raise a message.
  EXPECT_TRUE(frontEnd_.messages.empty());

  // The inputs are good and the output cannot be created.
  WriteText(Index(), index);
  WriteText(First(), measured);
  WriteText(Second(), measured);
  // The folder "no" does not exist. The write has to fail there, and the check below makes sure
  // that the folder is not created on the way.
  EXPECT_EQ(image::CompareMeasurements(Index(), First(), Second(), Path("no/Measure.txt")), -1);
  EXPECT_FALSE(image::MergeMeasurements(Index(), First(), Second(), Path("no/merged.txt")));
  EXPECT_FALSE(std::filesystem::exists(Path("no")));
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(MeasurementsTest, WhatOnlyTheComparisonOrOnlyTheMergeRefuses) {
  // Line 17 carrying the number 18: the comparison refuses, the merge does not look.
  std::vector<std::string> lines = Lines(MeasuredText(BaseReadings()));
  lines[16] = "18 36.000000 46.000000 26.000000";
  std::string outOfSequence;
  for (const std::string& line : lines) outOfSequence += line + "\n";
  WriteText(First(), MeasuredText(BaseReadings()));
  WriteText(Second(), outOfSequence);
  EXPECT_EQ(Compare(), -1);
  // No result was written in this test before, so a file here could only come from the refused
  // comparison.
  EXPECT_FALSE(std::filesystem::exists(Result()));
  EXPECT_TRUE(Merge());
  EXPECT_EQ(Lines(ReadText(Merged()))[14 + 16], " 17  \"0B04\"  36.00  46.00  26.00");

  // A patch number beyond 928 in the index: the comparison takes the lines in order, the merge
  // would store the name outside its 928 records and refuses.
  std::vector<std::string> indexLines = Lines(IndexText());
  // The last of the 928 lines is renumbered, so the count of lines stays right and only the number
  // is out of range.
  indexLines[927] = "929 26D4 100 100 100 80";
  std::string index;
  for (const std::string& line : indexLines) index += line + "\n";
  WriteText(Index(), index);
  WriteText(Second(), MeasuredText(BaseReadings()));
  // The successful merge above left a file; without this the final check could not show that the
  // refused merge writes none.
  std::filesystem::remove(Merged());
  EXPECT_EQ(Compare(), 1);
  EXPECT_FALSE(Merge());
  EXPECT_FALSE(std::filesystem::exists(Merged()));
}

TEST_F(MeasurementsTest, IndexLinesOfNumberZeroAndLongBlankRunsReadTheSame) {
  WriteText(First(), MeasuredText(BaseReadings()));
  WriteText(Second(), MeasuredText(BaseReadings()));
  ASSERT_TRUE(Merge());
  // The merge of the plain inputs serves as the reference for the odd ones written below.
  const std::string plain = ReadText(Merged());

  std::string index;
  for (const std::string& line : Lines(IndexText())) {
    // Every real line gets a line numbered 0 and a blank line in front and a carriage return at
    // its end. None of these may count as a patch or shift the numbering.
    index += "0 XX 0 0 0 0\n\n" + line + "\r\n";
  }
  WriteText(Index(), index + "0 XX 0 0 0 0\n");
  // A valid reading on a line far longer than any fixed line buffer.
  std::vector<std::string> lines = Lines(MeasuredText(BaseReadings()));
  // substr(1) drops the one-digit number, which is put back in front of 100000 spaces. The values
  // stay the same, so the merge must equal the reference.
  lines[3] = "4" + std::string(100000, ' ') + lines[3].substr(1);
  std::string first;
  for (const std::string& line : lines) first += line + "\n";
  WriteText(First(), first);
  EXPECT_EQ(Compare(), 1);
  ASSERT_TRUE(Merge());
  EXPECT_EQ(ReadText(Merged()), plain);
}

TEST_F(MeasurementsTest, NoMemoryForTheRecords) {
  WriteText(First(), MeasuredText(BaseReadings()));
  WriteText(Second(), MeasuredText(BaseReadings()));
  // Two ways to run out of memory, a failed allocation and a failed lock of the block, must end
  // alike for both functions.
  for (const bool lock : {false, true}) {
    // Cleared for each pass, so that the two messages counted below belong to this pass.
    frontEnd_.messages.clear();
    if (lock) {
      platform::MemoryFaults::FailLock(1);
    } else {
      platform::MemoryFaults::FailAllocation(1);
    }
    EXPECT_EQ(Compare(), -1);
    // Armed again, so that the merge meets a failure of its own and not just what the comparison
    // left over.
    if (lock) {
      platform::MemoryFaults::FailLock(1);
    } else {
      platform::MemoryFaults::FailAllocation(1);
    }
    EXPECT_FALSE(Merge());
    // One message from each call, the comparison first. The test stops on fewer, because both
    // entries are read below.
    ASSERT_EQ(frontEnd_.messages.size(), 2u);
    EXPECT_EQ(frontEnd_.messages[0].id, 0);
    EXPECT_EQ(frontEnd_.messages[0].text, "Memory error!");
    EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kNone);
    EXPECT_EQ(frontEnd_.messages[0].buttons, platform::Buttons::kOk);
    EXPECT_EQ(frontEnd_.messages[1].text, "OnMerge Memory Error!");
    EXPECT_EQ(frontEnd_.messages[1].icon, platform::Icon::kNone);
    EXPECT_FALSE(std::filesystem::exists(Result()));
    EXPECT_FALSE(std::filesystem::exists(Merged()));
  }
}

// tintara compare and merge, run as processes.
TEST_F(MeasurementsTest, CommandsListMergeAndFail) {
  std::vector<XyzColor> first = BaseReadings();
  std::vector<XyzColor> second = BaseReadings();
  first[6] = second[6] = {96.42f, 100.0f, 82.49f};
  // The same reading as in the listed case above, so the command must print the same check-list
  // line.
  second[6].x = static_cast<float>(96.42 * 0.995992 * 0.995992 * 0.995992);
  WriteText(First(), MeasuredText(first));
  WriteText(Second(), MeasuredText(second));
  // The folder serves both ways here: the program finds the index in it and leaves Measure.txt
  // there.
  const std::string colour = " --colour-folder " + folder_;
  std::string output;
  // The exit status runs against the function's result: 1 when differences are listed and 0 when
  // there are none, where CompareMeasurements returns 0 and 1. Unusable data ends with 2.
  EXPECT_EQ(
      imagetest::RunShell(kProgram + (" compare " + First() + " " + Second()) + colour, output), 1);
  EXPECT_EQ(output, "7     96.42 100.00 82.49    95.27 100.00 82.49     2.00\n");
  EXPECT_EQ(
      imagetest::RunShell(kProgram + (" compare " + First() + " " + First()) + colour, output), 0);
  EXPECT_EQ(output, "");
  // The file from the run before held one line; comparing a file with itself has emptied it.
  EXPECT_EQ(ReadText(Result()), "");

  // The index given apart from the colour folder.
  std::filesystem::create_directory(Path("elsewhere"));
  // Moved away so that the colour folder no longer holds an index. The comparison must then fail,
  // and the merge can only succeed through --index.
  std::filesystem::rename(Index(), Path("elsewhere/patches.idx"));
  EXPECT_EQ(
      imagetest::RunShell(kProgram + (" compare " + First() + " " + First()) + colour, output), 2);
  // The message names the file that could not be used.
  EXPECT_EQ(output, "tintara: Invalid color sample data file. Please select again.\n  " + Index() +
                        ": not a patch index of 928 patches\n");
  EXPECT_EQ(imagetest::RunShell(kProgram + (" merge " + First() + " " + Second() + " " + Merged()) +
                                    colour + " --index " + Path("elsewhere/patches.idx"),
                                output),
            0)
      << output;
  // Patch 7 averages 96.42 and 95.265 to 95.84.
  EXPECT_EQ(Lines(ReadText(Merged()))[14 + 6], "  7  \"0A07\"  95.84  100.00  82.49");

  // A failed merge ends with 1, not with the 2 of a failed comparison.
  EXPECT_EQ(
      imagetest::RunShell(
          kProgram + (" merge " + First() + " " + Path("missing.txt") + " " + Path("out.txt")) +
              colour,
          output),
      1);
  EXPECT_NE(
      output.find("tintara: cannot open " + Path("missing.txt") + ": No such file or directory"),
      std::string::npos)
      << output;
  EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
  // A single file is too few arguments and also ends with 2.
  EXPECT_EQ(imagetest::RunShell(std::string(kProgram) + " compare " + First(), output), 2);
}

using test_support::Cgats;
using test_support::ReadCgats;

std::size_t FieldIndex(const Cgats& cgats, const std::string& name) {
  for (std::size_t i = 0; i < cgats.fields.size(); ++i) {
    if (cgats.fields[i] == name) return i;
  }
  // A missing field fails the test but does not stop it, since ASSERT cannot be used in a function
  // with a return value; the caller goes on with column 0.
  ADD_FAILURE() << "no field " << name;
  return 0;
}

// The 928 chart patches measured by FOGRA (the patch of the same inks in its characterisation
// data), written as measured files, compared and merged by tintara, and the merged file read
// back as IT8.7/3: every value is the FOGRA value, which has two decimals.
TEST_F(MeasurementsTest, FograMeasurementsMergeIntoAReadableFile) {
  const std::string source = "/usr/share/color/icc/FOGRA39L.ti3";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << source << " is not installed";
  const Cgats cgats = ReadCgats(source);
  const std::size_t ink[4] = {FieldIndex(cgats, "CMYK_C"), FieldIndex(cgats, "CMYK_M"),
                              FieldIndex(cgats, "CMYK_Y"), FieldIndex(cgats, "CMYK_K")};
  const std::size_t xyz[3] = {FieldIndex(cgats, "XYZ_X"), FieldIndex(cgats, "XYZ_Y"),
                              FieldIndex(cgats, "XYZ_Z")};
  // The rows are held by pointer into cgats.rows, so cgats must stay alive and unchanged while the
  // map and the vector rows below are in use.
  std::map<std::vector<int>, const std::vector<std::string>*> byInk;
  for (const auto& row : cgats.rows) {
    ASSERT_EQ(row.size(), cgats.fields.size());
    std::vector<int> key;
    // atoi drops the decimals, so an ink of "40.00" becomes the key 40 and can be compared with
    // the whole numbers of the patch table.
    for (std::size_t f : ink) key.push_back(std::atoi(row[f].c_str()));
    // emplace leaves an existing key alone, so of several rows with the same inks the first is
    // taken.
    byInk.emplace(key, &row);
  }
  const image::SamplePatches patches = Patches();
  std::vector<XyzColor> readings;
  std::vector<const std::vector<std::string>*> rows;
  for (int n = 1; n <= 928; ++n) {
    const auto found =
        byInk.find({patches[n].cyan, patches[n].magenta, patches[n].yellow, patches[n].black});
    // Has to stop the test, because the iterator is dereferenced right after it.
    ASSERT_NE(found, byInk.end()) << patches[n].name;
    rows.push_back(found->second);
    const auto& row = *found->second;
    readings.push_back({std::strtof(row[xyz[0]].c_str(), nullptr),
                        std::strtof(row[xyz[1]].c_str(), nullptr),
                        std::strtof(row[xyz[2]].c_str(), nullptr)});
  }
  // Both files hold the same readings, so each mean is the reading itself and the merged file must
  // show the FOGRA values unchanged.
  WriteText(First(), MeasuredText(readings));
  WriteText(Second(), MeasuredText(readings));
  const std::string colour = " --colour-folder " + folder_;
  std::string output;
  EXPECT_EQ(
      imagetest::RunShell(kProgram + (" compare " + First() + " " + Second()) + colour, output), 0)
      << output;
  EXPECT_EQ(output, "");
  ASSERT_EQ(
      imagetest::RunShell(
          kProgram + (" merge " + First() + " " + Second() + " " + Merged()) + colour, output),
      0)
      << output;

  measure::MeasurementSet set;
  set.SetType("IT8.7/3");
  ASSERT_TRUE(set.Read("IT8.7/3", Merged()));
  EXPECT_TRUE(frontEnd_.messages.empty());
  EXPECT_EQ(set.originator, "\"Velmora\"");
  EXPECT_EQ(set.prodDate, "\"1996/01/19\"");
  ASSERT_EQ(set.GetSetCount(), 928);
  // The header names five fields, but the number and the name of a patch are not counted as
  // values. FindField counts the remaining three from 1, GetValue below from 0.
  ASSERT_EQ(set.GetFieldCount(), 3);
  EXPECT_EQ(set.FindField("XYZ_X"), 1);
  EXPECT_EQ(set.FindField("XYZ_Z"), 3);
  for (int s = 0; s < 928; ++s) {
    // The identifier is the name token of the line: " 1A1" reads as "1A1".
    std::string name = patches[s + 1].name;
    if (name[0] == ' ') name.erase(0, 1);
    EXPECT_EQ(set.GetSampleId(s), name);
    for (int f = 0; f < 3; ++f) {
      const std::string& token = (*rows[static_cast<std::size_t>(s)])[xyz[f]];
      // Exact equality is right here: the merged text has the same two decimals as the source, and
      // both are parsed to the nearest float.
      EXPECT_EQ(set.GetValue(s, f), std::strtof(token.c_str(), nullptr)) << name << " " << token;
    }
  }
  set.Clear();

  // Little CMS's CGATS reader takes the same 928 patches: number, name and the FOGRA values.
  cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, Merged().c_str());
  ASSERT_NE(it8, nullptr);
  ASSERT_EQ(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"), 928.0);
  for (int s = 0; s < 928; ++s) {
    std::string name = patches[s + 1].name;
    if (name[0] == ' ') name.erase(0, 1);
    // Columns 0 and 1 hold the number and the name, so the three values start at column 2, hence f
    // + 2 below.
    EXPECT_EQ(cmsIT8GetDataRowColDbl(it8, s, 0), s + 1);
    EXPECT_STREQ(cmsIT8GetDataRowCol(it8, s, 1), name.c_str());
    for (int f = 0; f < 3; ++f) {
      const std::string& token = (*rows[static_cast<std::size_t>(s)])[xyz[f]];
      EXPECT_NEAR(cmsIT8GetDataRowColDbl(it8, s, f + 2), std::strtod(token.c_str(), nullptr), 1e-9)
          << name;
    }
  }
  cmsIT8Free(it8);

  // ArgyllCMS's reader of measurement files makes the same 928 values of it.
  if (std::system("command -v txt2ti3 >/dev/null 2>&1") != 0) {
    // Skipping ends the test here, but a failure in the checks above still counts as one.
    GTEST_SKIP() << "ArgyllCMS's txt2ti3 is not installed (argyll)";
  }
  const std::string argyll = folder_ + "/argyll";
  // txt2ti3 takes the output name without its ending and adds .ti3 itself.
  ASSERT_EQ(imagetest::RunShell("txt2ti3 " + Merged() + " " + argyll, output), 0) << output;
  const Cgats converted = ReadCgats(argyll + ".ti3");
  ASSERT_EQ(converted.rows.size(), 928u);
  const std::size_t convertedY = FieldIndex(converted, "XYZ_Y");
  for (std::size_t s = 0; s < 928; ++s) {
    EXPECT_EQ(std::strtod(converted.rows[s][convertedY].c_str(), nullptr),
              std::strtod((*rows[s])[xyz[1]].c_str(), nullptr))
        << s;
  }
}

}  // namespace
