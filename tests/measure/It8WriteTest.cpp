// Writing IT8.7 files: the exact lines, the wrap of long sets, the date rewrite, write failures,
// and the file choosers.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "It8TestSupport.h"
#include "measure/MeasurementSet.h"
#include "support/WriteFaults.h"

namespace measure_test {
namespace {

using measure::MeasurementSet;

// "%4d:%.2d" of the current year and month, quoted.
std::string YearAndMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::ostringstream text;
  // tm_mon counts from 0, so 0 to 8 are January to September and need the zero: 8 gives "09", 9
  // gives "10".
  text << '"' << local.tm_year + 1900 << ':' << (local.tm_mon < 9 ? "0" : "") << local.tm_mon + 1
       << '"';
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the newline, so the sizes checked below exclude it, and the newline at the end
  // of the file adds no empty entry.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A small set with every header string.
void Small(MeasurementSet& set) {
  // The header values carry their own quotes, because Write puts them out as they are. Illuminant
  // and observer stay unset so that the defaults show up in the file.
  set.SetType("IT8.7/3");
  set.originator = "\"Velmora\"";
  set.descriptor = "\"D\"";
  set.created = "\"C\"";
  // An old date, there to be replaced: Write puts the current year and month in its place.
  set.prodDate = "\"1996/01/19\"";
  set.serial = "\"S\"";
  set.manufacturer = "\"M\"";
  ASSERT_TRUE(set.Allocate(2, 2));
  set.SetFieldName(0, "XYZ_X");
  set.SetFieldName(1, "XYZ_Y");
  set.SetSampleId(0, "A1");
  // Ten characters fill the identifier column completely. Reading such a name back raises message
  // 2220 but keeps the name and does not fail the read.
  set.SetSampleId(1, "ABCDEFGHIJ");
  set.SetValue(0, 0, 1.5f);
  set.SetValue(0, 1, -2.25f);
  // The float lies just under 1.005, so two decimals give 1.00 and not 1.01.
  set.SetValue(1, 0, 1.005f);      // 1.00499999523... as a float
  set.SetValue(1, 1, 12345.678f);  // 12345.677734375
}

TEST_F(It8Test, WritesTheLinesExactly) {
  MeasurementSet set;
  Small(set);
  const std::string date = YearAndMonth();
  ASSERT_TRUE(set.Write(PathOf("out.it8")));
  // NUMBER_OF_FIELDS counts SAMPLE_ID too, so two value fields give 3. In a data line the
  // identifier is padded to ten characters and followed by a space; each value is right-aligned in
  // nine characters with a space after it.
  const std::string expected =
      "IT8.7/3\n"
      "ORIGINATOR \"Velmora\"\n"
      "DESCRIPTOR \"D\"\n"
      "CREATED \"C\"\n"
      "PROD_DATE " +
      date +
      "\n"
      "SERIAL \"S\"\n"
      "MANUFACTURER \"M\"\n"
      "ILLUMINANT \"D50\"\n"
      "OBSERVER \"2\"\n"
      "NUMBER_OF_FIELDS    3\n"
      "BEGIN_DATA_FORMAT\n"
      "SAMPLE_ID  XYZ_X XYZ_Y\n"
      "END_DATA_FORMAT\n"
      "NUMBER_OF_SETS    2\n"
      "BEGIN_DATA\n"
      "A1              1.50     -2.25 \n"
      "ABCDEFGHIJ      1.00  12345.68 \n"
      "END_DATA\n";
  EXPECT_EQ(ReadText(PathOf("out.it8")), expected);
  // Write changes the set as well as the file: the new date replaces the stored prodDate.
  EXPECT_EQ(set.prodDate, date);
  // The defaults are written, not stored.
  EXPECT_EQ(set.illuminant, "");
  ExpectMessages(frontEnd_, {});

  MeasurementSet back;
  ASSERT_TRUE(back.Read("IT8.7/3", PathOf("out.it8")));
  ExpectMessages(frontEnd_, {2220});  // the 10-character identifier
  EXPECT_EQ(back.GetSampleId(1), "ABCDEFGHIJ");
  // The file holds two decimals, so 12345.678 comes back as 12345.68, which is a different float
  // from the one stored.
  EXPECT_EQ(back.GetValue(1, 1), 12345.68f);
  EXPECT_EQ(back.prodDate, date);
}

TEST_F(It8Test, ThirtyFieldsGoOnTwoLinesAndReadBackInOrder) {
  MeasurementSet set;
  set.SetType("IT8.7/2");
  for (std::string* s :
       {&set.originator, &set.descriptor, &set.created, &set.serial, &set.manufacturer}) {
    *s = "\"x\"";
  }
  ASSERT_TRUE(set.Allocate(3, 30));
  for (int f = 0; f < 30; ++f) set.SetFieldName(f, "F" + std::to_string(f));
  for (int s = 0; s < 3; ++s) {
    set.SetSampleId(s, "S" + std::to_string(s));
    // Each place gets a value of its own, up to 229.25 for set 2, field 29, so a swapped or
    // shifted value would show. A fraction of .25 is exact both in two decimals and in a float,
    // which permits exact comparison after reading.
    for (int f = 0; f < 30; ++f) set.SetValue(s, f, s * 100.0f + f + 0.25f);
  }
  ASSERT_TRUE(set.Write(PathOf("wide.it8")));
  const std::vector<std::string> lines = Lines(ReadText(PathOf("wide.it8")));
  // Fifteen lines come before the data: nine header lines, the field count, three format lines,
  // the set count and BEGIN_DATA. Then come two lines for each of the three sets, and END_DATA.
  ASSERT_EQ(lines.size(), 15u + 6u + 1u);
  // Identifier in 10, a space, 22 values of 10: 231 characters; then 8 values: 80.
  EXPECT_EQ(lines[15].size(), 231u);
  EXPECT_EQ(lines[15].substr(0, 21), "S0              0.25 ");
  // The last value of the line is field 21, starting at 10 + 1 + 21 * 10 = 221. The next line
  // carries on with field 22 and has no identifier.
  EXPECT_EQ(lines[15].substr(221), "    21.25 ");
  EXPECT_EQ(lines[16],
            "    22.25     23.25     24.25     25.25     26.25     27.25     28.25     29.25 ");
  EXPECT_EQ(lines[21], "END_DATA");

  MeasurementSet back;
  ASSERT_TRUE(back.Read("IT8.7/2", PathOf("wide.it8")));
  ASSERT_EQ(back.GetFieldCount(), 30);
  ASSERT_EQ(back.GetSetCount(), 3);
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(back.GetSampleId(s), "S" + std::to_string(s));
    for (int f = 0; f < 30; ++f) EXPECT_EQ(back.GetValue(s, f), s * 100.0f + f + 0.25f) << s << f;
  }
  EXPECT_EQ(back.GetFieldName(29), "F29");
}

TEST_F(It8Test, LongSetsWrapAtTwentyThreeValuesALine) {
  MeasurementSet set;
  Small(set);
  // The second Allocate replaces the 2 by 2 storage. The 70 values stay zero, and the format line
  // is still a single line, so the data again starts at index 15.
  ASSERT_TRUE(set.Allocate(1, 70));
  set.SetSampleId(0, "A1");
  ASSERT_TRUE(set.Write(PathOf("long.it8")));
  const std::vector<std::string> lines = Lines(ReadText(PathOf("long.it8")));
  // 22 + 23 + 23 + 2 values.
  ASSERT_EQ(lines.size(), 15u + 4u + 1u);
  // The identifier and its space take 11 characters, which leaves room for 22 values; lines
  // without them hold 23, or 230 characters.
  EXPECT_EQ(lines[15].size(), 231u);
  EXPECT_EQ(lines[16].size(), 230u);
  EXPECT_EQ(lines[17].size(), 230u);
  EXPECT_EQ(lines[18], "     0.00      0.00 ");
}

TEST_F(It8Test, EmptyHeaderStringIsWrittenButNotReadBack) {
  MeasurementSet set;
  Small(set);
  set.descriptor.clear();
  ASSERT_TRUE(set.Write(PathOf("empty.it8")));
  EXPECT_EQ(Lines(ReadText(PathOf("empty.it8")))[2], "DESCRIPTOR ");
  MeasurementSet back;
  EXPECT_FALSE(back.Read("IT8.7/3", PathOf("empty.it8")));
  ExpectMessages(frontEnd_, {2216});
}

TEST_F(It8Test, WriteFailures) {
  MeasurementSet set;
  Small(set);
  EXPECT_FALSE(set.Write(PathOf("missing/out.it8")));
  // The header lines fail on a full device.
  EXPECT_FALSE(set.Write("/dev/full"));
  // A file size limit between the header and the data lets the header through.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  rlimit small = limit;
  // Only the soft limit is lowered, so the process may raise it again afterwards. Small's nine
  // header lines take 134 bytes and the whole file 317, so 200 falls after those lines and before
  // the end.
  small.rlim_cur = 200;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only once the limit and the signal handler are back, so the
  // test's own output does not run under the limit.
  const bool written = set.Write(PathOf("cut.it8"));
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  // In order: the folder that does not exist (2213), the header lines on the full device (2183),
  // and the cut after the header lines (2213).
  ExpectMessages(frontEnd_, {2213, 2183, 2213});
}

// With 134 bytes of header lines, cuts at 0 and 40 fall inside them and a cut at 200 falls behind
// them, so both failure messages are reached.
TEST_F(It8Test, AFailedWriteLeavesThePreviousFile) {
  MeasurementSet set;
  Small(set);
  // Cuts in the header lines (2183) and in the data lines (2213).
  test_support::ExpectPreviousKept(PathOf("kept.it8"), {'o', 'l', 'd'}, {0, 40, 200}, [&] {
    EXPECT_FALSE(set.Write(PathOf("kept.it8")));
  });
}

TEST_F(It8Test, ChoosersUseTheIsoFilter) {
  MeasurementSet set;
  Small(set);
  // One answer for each of the five choosers below, in order: a path to write, a cancelled choice,
  // the same path to read, an empty name, and a path of exactly 128 characters. For a folder name
  // of 30 characters the last is 30 + 1 + 97.
  frontEnd_.chosenFiles = {PathOf("chosen.it8"), std::nullopt, PathOf("chosen.it8"), std::string(),
                           folder_ + "/" + std::string(128 - folder_.size() - 1, 'n')};
  EXPECT_TRUE(set.WriteWithDialog());
  EXPECT_FALSE(set.WriteWithDialog());
  MeasurementSet back;
  EXPECT_TRUE(back.ReadWithDialog("IT8.7/3"));
  EXPECT_EQ(back.GetValue(0, 1), -2.25f);
  EXPECT_FALSE(back.ReadWithDialog("IT8.7/3"));
  // No 2184 is recorded for this path, although no such file exists: the name is refused for its
  // length, without a message, before an attempt to open it.
  EXPECT_FALSE(back.ReadWithDialog("IT8.7/3"));  // 128 characters
  ExpectMessages(frontEnd_, {2220});             // the 10-character identifier, while reading
  ASSERT_EQ(frontEnd_.fileChoices.size(), 5u);
  EXPECT_FALSE(frontEnd_.fileChoices[0].open);
  EXPECT_TRUE(frontEnd_.fileChoices[2].open);
  for (const platform::FileChoice& choice : frontEnd_.fileChoices) {
    EXPECT_EQ(choice.filter, "ISO Files (*.*) | *.* ||");
  }
  EXPECT_EQ(frontEnd_.unexpected, 0);
}

}  // namespace
}  // namespace measure_test
