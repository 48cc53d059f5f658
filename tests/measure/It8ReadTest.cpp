// Reading IT8.7 files: the type line, the keyword lines and their order, the name and value
// character sets, the cut rules and the messages, on small hand-written files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "It8TestSupport.h"
#include "measure/MeasurementSet.h"
#include "platform/MemoryBlock.h"

namespace measure_test {
namespace {

using measure::MeasurementSet;

// Base() joins these pieces in the order type, header, format, sets, rows, end. Each piece ends in
// its own line feed, so a piece can be swapped without running into the next one. They stand
// before kCases because globals of one source file are initialised from top to bottom, and kCases
// copies their text while it is built.
const std::string kType = "IT8.7/3\n";
const std::string kHead = "ORIGINATOR \"Velmora\"\n";
const std::string kNames = "SAMPLE_ID XYZ_X XYZ_Y XYZ_Z\n";
// Holds the count line and BEGIN_DATA together, so a case that needs another count or another
// BEGIN_DATA line joins its text by hand instead of calling Base().
const std::string kSets = "NUMBER_OF_SETS 2\nBEGIN_DATA\n";
const std::string kRows = "A1 1.5 2 3\nA2 4 5 6\n";
const std::string kEnd = "END_DATA\n";

// The count includes SAMPLE_ID, so 4 goes with the four names of kNames. Both arguments must end
// in a line feed; without it END_DATA_FORMAT would stand on the line of the last name.
std::string Format(const std::string& names, const std::string& fields = "NUMBER_OF_FIELDS 4\n") {
  return fields + "BEGIN_DATA_FORMAT\n" + names + "END_DATA_FORMAT\n";
}

// A two-set file of three XYZ fields with one piece replaced.
std::string Base(const std::string& type = kType, const std::string& head = kHead,
                 const std::string& format = Format(kNames), const std::string& rows = kRows,
                 const std::string& end = kEnd) {
  // kSets is fixed here, so whatever rows are passed, the file announces 2 sets.
  return type + head + format + kSets + rows + end;
}

// Rows that hold fewer or more than the announced two sets test how the reader ends the data
// section, as in EndDataBeforeLastSet and ExtraDataLines.
std::string WithRows(const std::string& rows) {
  return Base(kType, kHead, Format(kNames), rows);
}
// The count line stays at 4, so names must list four entries, SAMPLE_ID included, for a file that
// is meant to read. The rows keep three values a set.
std::string WithNames(const std::string& names) {
  return Base(kType, kHead, Format(names));
}
// The header text goes between the type line and NUMBER_OF_FIELDS, and it may span several lines,
// as when a value stands below its keyword.
std::string WithHead(const std::string& head) {
  return Base(kType, head);
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits and underscores. An entry without messages also means that Read returns true, so a file
// that reads with a warning cannot be described here; the test of the cut rules covers those.
struct Case {
  const char* name;
  std::string text;
  std::vector<int> messages;  // empty: the file reads
};

// In this table 2185 stands for an empty file, 2186 for a first line not in the expected form,
// 2187 for a well-formed line of another type, 2222 for a file that ends before END_DATA, and 2216
// for the other format errors. An entry expected to read must come out with 3 fields and 2 sets,
// since the test checks both. Counts lose their fraction: 4.9 becomes 4 and matches the four
// names, while .5 becomes 0 and is refused.
const std::vector<Case> kCases = {
    // Line 1.
    {"TypeLine", Base(), {}},
    {"TypeLineWithCrLf", Base("IT8.7/3\r\n"), {}},
    {"TypeLineWithTrailingSpace", Base("IT8.7/3 \n"), {2186}},
    {"TypeLineTooShort", Base("IT8.7\n"), {2186}},
    {"TypeLineOfAnotherType", Base("IT8.7/2\n"), {2187}},
    {"EmptyFile", "", {2185}},
    {"TypeLineOnly", "IT8.7/3", {2222}},
    // Counts.
    {"OneField", Base(kType, kHead, Format("SAMPLE_ID\n", "NUMBER_OF_FIELDS 1\n")), {2216}},
    {"FieldsZero", Base(kType, kHead, Format(kNames, "NUMBER_OF_FIELDS 0\n")), {2216}},
    {"FieldsNegative", Base(kType, kHead, Format(kNames, "NUMBER_OF_FIELDS -4\n")), {2216}},
    {"FieldsPointFive", Base(kType, kHead, Format(kNames, "NUMBER_OF_FIELDS .5\n")), {2216}},
    {"FieldsWithLetter", Base(kType, kHead, Format(kNames, "NUMBER_OF_FIELDS 4x\n")), {2216}},
    {"FieldsBeyond32Bits",
     Base(kType, kHead, Format(kNames, "NUMBER_OF_FIELDS 99999999999\n")),
     {2216}},
    {"FieldsFractionTruncated", Base(kType, kHead, Format(kNames, "NUMBER_OF_FIELDS 4.9\n")), {}},
    {"FieldsWithComment", Base(kType, kHead, Format(kNames, "NUMBER_OF_FIELDS\t4 # four\n")), {}},
    {"SetsMissingValue",
     kType + kHead + Format(kNames) + "NUMBER_OF_SETS\nBEGIN_DATA\n" + kRows + kEnd,
     {2216}},
    // The name list.
    {"NamesTwoSpacesAtEnd", WithNames("SAMPLE_ID XYZ_X XYZ_Y XYZ_Z  \n"), {2216}},
    {"NamesOneSpaceAtEnd", WithNames("SAMPLE_ID XYZ_X XYZ_Y XYZ_Z \n"), {}},
    {"NamesOneSpaceAndComment", WithNames("SAMPLE_ID XYZ_X XYZ_Y XYZ_Z # xyz\n"), {}},
    {"NamesTwoSpacesAndComment", WithNames("SAMPLE_ID XYZ_X XYZ_Y XYZ_Z  # xyz\n"), {2216}},
    {"NamesLowerCase", WithNames("SAMPLE_ID XYZ_X xyz_y XYZ_Z\n"), {2216}},
    {"NamesOtherCharacter", WithNames("SAMPLE_ID XYZ_X XYZ.Y XYZ_Z\n"), {2216}},
    {"NamesTooMany", WithNames("SAMPLE_ID XYZ_X XYZ_Y XYZ_Z XYZ_W\n"), {2216}},
    {"NamesWithTabsAndCrLf", WithNames("  SAMPLE_ID\tXYZ_X\tXYZ_Y\tXYZ_Z\r\n"), {}},
    {"NamesContinued", WithNames("SAMPLE_ID XYZ_X\n\n  XYZ_Y\nXYZ_Z\n"), {}},
    {"NamesSpecialCharacters", WithNames("SAMPLE_ID $%&-/_ A0 Z9\n"), {}},
    {"SampleLocNotFirst", WithNames("SAMPLE_ID XYZ_X SAMPLE_LOC XYZ_Y\n"), {2216}},
    {"SampleLocOnNextLine", WithNames("SAMPLE_ID\nSAMPLE_LOC XYZ_X XYZ_Y\n"), {2216}},
    {"SampleIdTwice", WithNames("SAMPLE_ID XYZ_X\nSAMPLE_ID XYZ_Y XYZ_Z\n"), {2216}},
    {"SampleIdRunOn", WithNames("SAMPLE_IDS XYZ_X XYZ_Y XYZ_Z\n"), {2216}},
    {"SampleIdOutsideFormat",
     kType + kHead + "NUMBER_OF_FIELDS 4\n" + kNames + "BEGIN_DATA_FORMAT\nEND_DATA_FORMAT\n" +
         kSets + kRows + kEnd,
     {2216}},
    {"EndFormatBeforeAllNames", WithNames("SAMPLE_ID XYZ_X XYZ_Y\n"), {2216}},
    {"FormatWithoutEnd",
     kType + kHead + "NUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\n" + kNames + kSets + kRows + kEnd,
     {2216}},
    // Keyword lines.
    {"KeywordAfterText", WithRows(kRows + "x END_DATA\n"), {2216}},
    {"FormatKeywordAfterText",
     Base(kType, kHead, "NUMBER_OF_FIELDS 4\nx BEGIN_DATA_FORMAT\n" + kNames + "END_DATA_FORMAT\n"),
     {2216}},
    {"HeaderKeywordAfterText", Base() + "x SERIAL \"7\"\n", {2216}},
    {"BeginFormatWithText",
     Base(kType, kHead, "NUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT x\n" + kNames + "END_DATA_FORMAT\n"),
     {2216}},
    {"BeginDataWithComment",
     kType + kHead + Format(kNames) + "NUMBER_OF_SETS 2\nBEGIN_DATA   # sets\n" + kRows + kEnd,
     {}},
    {"EndDataWithBlanks", Base(kType, kHead, Format(kNames), kRows, "\tEND_DATA \t\r\n"), {}},
    {"EndDataTwice", Base(kType, kHead, Format(kNames), kRows, kEnd + kEnd), {2216}},
    // Header values.
    {"HeaderWithoutQuotes", WithHead("ORIGINATOR Velmora\n"), {2216}},
    {"HeaderWithoutClosingQuote", WithHead("ORIGINATOR \"Velmora\n"), {2216}},
    {"HeaderWithTextAfter", WithHead("ORIGINATOR \"Velmora\" x\n"), {2216}},
    {"HeaderWithComment", WithHead("ORIGINATOR\t\"Velmora\"   # who\n"), {}},
    {"HeaderAloneThenValue", WithHead("ORIGINATOR\n  \"Velmora\" \r\n"), {}},
    {"HeaderAloneThenWord", WithHead("ORIGINATOR\nVelmora\n"), {2216}},
    {"DescriptorHoldingOriginator", WithHead("DESCRIPTOR \"an ORIGINATOR copy\"\n"), {2216}},
    {"HeaderAfterEndData", Base() + "SERIAL \"7\"\n", {}},
    {"HeaderAloneAtEndOfFile", Base() + "SERIAL\n", {}},
    // Comments.
    {"CommentLines", WithRows("# first\n  \t# NUMBER_OF_SETS 9\nA1 1.5 2 3\n#\nA2 4 5 6\n"), {}},
    {"CommentNamingKeywordAfterData", WithRows("A1 1.5 2 3 # SERIAL\nA2 4 5 6\n"), {2216}},
    {"CommentAfterData", WithRows("A1 1.5 2 3 # first\nA2 4 5 6\n"), {}},
    // Data lines.
    {"ValueWithExponent", WithRows("A1 1e5 2 3\nA2 4 5 6\n"), {2216}},
    {"ValueWithComma", WithRows("A1 1,5 2 3\nA2 4 5 6\n"), {2216}},
    {"IdLowerCase", WithRows("a1 1.5 2 3\nA2 4 5 6\n"), {2216}},
    {"IdQuoted", WithRows("\"0A1\" 1.5 2 3\n\"A2\"\t4 5 6\n"), {}},
    {"IdQuotedWithoutClosingQuote", WithRows("\"A1 1.5 2 3\nA2 4 5 6\n"), {2216}},
    {"IdQuotedWithTextAfter", WithRows("\"A1\"x 1.5 2 3\nA2 4 5 6\n"), {2216}},
    {"IdQuotedLowerCase", WithRows("\"a1\" 1.5 2 3\nA2 4 5 6\n"), {2216}},
    {"ValueQuoted", WithRows("A1 \"1.5\" 2 3\nA2 4 5 6\n"), {2216}},
    {"TextAfterLastValue", WithRows("A1 1.5 2 3 and more\nA2 4 5 6 ?\n"), {}},
    {"ExtraDataLines", WithRows(kRows + "A3 7 8 9\nA4 x\n"), {}},
    {"EndDataBeforeLastSet", WithRows("A1 1.5 2 3\n"), {2216}},
    {"EndDataMissing", Base(kType, kHead, Format(kNames), kRows, ""), {2222}},
    {"DataSectionMissing", kType + kHead + Format(kNames), {2222}},
    {"DataBeforeFormat", kType + kHead + kSets + kRows + Format(kNames) + kRows + kEnd, {}},
};

// It8Test is already a fixture, so the parameter comes from WithParamInterface; TestWithParam
// would bring in ::testing::Test a second time.
class It8ReadCases : public It8Test, public ::testing::WithParamInterface<Case> {};

// Runs once for each entry of kCases. The result of Read and the messages are checked against the
// same list, so a failure without a message fails the test, and so does a success with one.
TEST_P(It8ReadCases, ReadsOrRejectsWithTheMessages) {
  const Case& c = GetParam();
  MeasurementSet set;
  set.SetType("IT8.7/3");
  EXPECT_EQ(set.Read("IT8.7/3", WriteText(c.text)), c.messages.empty());
  ExpectMessages(frontEnd_, c.messages);
  // The counts are compared after a success alone, because a failed read may leave the set empty
  // or still holding its storage, depending on where the error was.
  if (c.messages.empty()) {
    // The files say NUMBER_OF_FIELDS 4, but SAMPLE_ID is not a value field, which leaves 3.
    EXPECT_EQ(set.GetFieldCount(), 3);
    EXPECT_EQ(set.GetSetCount(), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, It8ReadCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Shows the entry's name in the test list and in filters; without this
                           // function the tests would be numbered, and adding an entry in the
                           // middle would renumber those after it.
                           return info.param.name;
                         });

TEST_F(It8Test, StoresValuesIdentifiersNamesAndHeaderAsRead) {
  MeasurementSet set;
  set.SetType("IT8.7/3");
  // SERIAL has its value on the next line, and OBSERVER gives a value other than the default, so
  // the test can tell a value that was read from one that was preset.
  const std::string head = "ORIGINATOR \"Velmora\"\nSERIAL\n \"5x7 c30330xx\"\nOBSERVER \"10\"\n";
  ASSERT_TRUE(set.Read("IT8.7/3", WriteText(WithHead(head))));
  ExpectMessages(frontEnd_, {});
  EXPECT_EQ(set.GetType(), "IT8.7/3");
  EXPECT_EQ(set.originator, "\"Velmora\"");
  // Header values keep their quotes: seven letters and two quotes make 9.
  EXPECT_EQ(set.originator.size(), 9u);
  EXPECT_EQ(set.serial, "\"5x7 c30330xx\"");
  EXPECT_EQ(set.observer, "\"10\"");
  // The file has no ILLUMINANT line, so this is the preset value. The descriptor has no such
  // preset and stays empty.
  EXPECT_EQ(set.illuminant, "\"D50\"");
  EXPECT_EQ(set.descriptor, "");
  ASSERT_EQ(set.GetFieldCount(), 3);
  ASSERT_EQ(set.GetSetCount(), 2);
  EXPECT_EQ(set.GetFieldName(0), "XYZ_X");
  EXPECT_EQ(set.GetFieldName(2), "XYZ_Z");
  // FindField gives a position one higher than the index GetFieldName takes: XYZ_Y has index 1 and
  // position 2.
  EXPECT_EQ(set.FindField("XYZ_Y"), 2);
  EXPECT_EQ(set.GetSampleId(0), "A1");
  EXPECT_EQ(set.GetSampleId(1), "A2");
  // These numbers are exact in binary, so the floats can be compared with EXPECT_EQ and need no
  // tolerance.
  const float expected[2][3] = {{1.5f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}};
  for (int s = 0; s < 2; ++s) {
    for (int f = 0; f < 3; ++f) EXPECT_EQ(set.GetValue(s, f), expected[s][f]);
  }
}

TEST_F(It8Test, SetsContinueOverLinesAndTakeSignedValues) {
  // "3#" has no blank after it and is not counted, so the first set takes the 7 of the next
  // line; an identifier may stand alone on its line.
  const std::string rows = "A1 +1.5 -2.25 3#\n\n 7\nA2\n-0.5\n.25 +.75 9.\n";
  MeasurementSet set;
  ASSERT_TRUE(set.Read("IT8.7/3", WriteText(WithRows(rows))));
  // The second set is complete with "+.75", so the "9." behind it is surplus text on the last line
  // and is ignored. Signs, a missing digit before the point and a set spread over three lines are
  // accepted.
  const float expected[2][3] = {{1.5f, -2.25f, 7.0f}, {-0.5f, 0.25f, 0.75f}};
  for (int s = 0; s < 2; ++s) {
    for (int f = 0; f < 3; ++f) EXPECT_EQ(set.GetValue(s, f), expected[s][f]) << s << f;
  }
  EXPECT_EQ(set.GetSampleId(1), "A2");
}

// Unlike header values, which keep their quotes, a quoted identifier loses them. The second one
// also has a blank before it and its values on the next line.
TEST_F(It8Test, QuotedIdentifiersAreStoredWithoutTheirQuotes) {
  MeasurementSet set;
  ASSERT_TRUE(set.Read("IT8.7/3", WriteText(WithRows("\"0A1\" 1.5 2 3\n \"A2\"\n4 5 6\n"))));
  EXPECT_EQ(set.GetSampleId(0), "0A1");
  EXPECT_EQ(set.GetSampleId(1), "A2");
  EXPECT_EQ(set.GetValue(1, 0), 4.0f);
}

TEST_F(It8Test, MissingCountsTakeTheDefaultsOfTheType) {
  // The field number leaves out SAMPLE_ID, so a type with 8 fields needs nine names in its format
  // section.
  struct Default {
    const char* type;
    int fields;
    int sets;
  };
  // The text built here has neither NUMBER_OF_FIELDS nor NUMBER_OF_SETS, so it reads only if names
  // and rows agree in number with the type's defaults.
  for (const Default& d :
       {Default{"IT8.7/1", 8, 288}, Default{"IT8.7/2", 8, 288}, Default{"IT8.7/3", 3, 928}}) {
    std::string text = std::string(d.type) + "\nBEGIN_DATA_FORMAT\nSAMPLE_ID";
    for (int f = 0; f < d.fields; ++f) text += " F" + std::to_string(f);
    text += "\nEND_DATA_FORMAT\nBEGIN_DATA\n";
    for (int s = 0; s < d.sets; ++s) {
      text += std::to_string(s + 1);
      // With fewer than ten fields, s * 10 + f differs for each cell, so a value stored in the
      // wrong place would show.
      for (int f = 0; f < d.fields; ++f) text += " " + std::to_string(s * 10 + f);
      text += "\n";
    }
    text += "END_DATA\n";
    MeasurementSet set;
    ASSERT_TRUE(set.Read(d.type, WriteText(text))) << d.type;
    EXPECT_EQ(set.GetFieldCount(), d.fields);
    EXPECT_EQ(set.GetSetCount(), d.sets);
    // The last cell proves that the whole table was filled: for 288 sets of 8 fields it is 287 *
    // 10 + 7 = 2877, a whole number that a float holds exactly.
    EXPECT_EQ(set.GetValue(d.sets - 1, d.fields - 1), (d.sets - 1) * 10.0f + d.fields - 1);
    EXPECT_EQ(set.GetSampleId(d.sets - 1), std::to_string(d.sets));
  }
  // Another type has no defaults.
  MeasurementSet set;
  // The requested type and the type line agree, so the error comes from the format section that
  // begins without a count, and not from the type check.
  EXPECT_FALSE(set.Read("IT8.7/4", WriteText("IT8.7/4\nBEGIN_DATA_FORMAT\n")));
  // The single message also shows that the three reads with default counts reported nothing.
  ExpectMessages(frontEnd_, {2216});
}

TEST_F(It8Test, SampleLocValuesBecomeTheIdentifiers) {
  MeasurementSet set;
  // SAMPLE_ID and SAMPLE_LOC are both part of the count of 4 and neither is a value field, which
  // leaves two. The second set below has its SAMPLE_ID value alone on one line and its location on
  // the next.
  const std::string format = Format("SAMPLE_ID SAMPLE_LOC XYZ_X XYZ_Y\n");
  ASSERT_TRUE(
      set.Read("IT8.7/3", WriteText(Base(kType, kHead, format, "1 A01 1 2\n2\nB02 3 4\n"))));
  ASSERT_EQ(set.GetFieldCount(), 2);
  EXPECT_EQ(set.GetFieldName(1), "XYZ_Y");
  EXPECT_EQ(set.GetSampleId(0), "A01");
  EXPECT_EQ(set.GetSampleId(1), "B02");
  EXPECT_EQ(set.GetValue(1, 1), 4.0f);

  // The merged measurement file of the printer chart, line for line.
  std::string merged =
      "IT8.7/3\nORIGINATOR \"Velmora\"\nDESCRIPTOR \"Hueward\"\nCREATED \"Self_aided\"\n"
      "PROD_DATE \"1996/01/19\"\nSERIAL \"5x7 c30330xx\"\nMANUFACTURER \"Velmora\"\n"
      "NUMBER_OF_FIELDS    5\nBEGIN_DATA_FORMAT\nSAMPLE_ID  SAMPLE_LOC XYZ_X XYZ_Y XYZ_Z\n"
      "END_DATA_FORMAT\nNUMBER_OF_SETS\t928\nBEGIN_DATA\n#1996.01.19\n";
  // Writes sets such as "183   1A1  18.30  1.25  100.00", with runs of blanks between the tokens.
  // Many sets share a location name, so the reader must accept repeated identifiers.
  for (int n = 1; n <= 928; ++n) {
    // The longest line has 31 characters with its line feed, well within the buffer.
    char line[64];
    const std::string name = n <= 182 ? "0A01" : " 1A1";
    std::snprintf(line, sizeof line, "%3d  %4s  %3.2f  %3.2f  %3.2f\n", n, name.c_str(), n / 10.0,
                  1.25, 100.0);
    merged += line;
  }
  merged += "END_DATA\n";
  MeasurementSet chart;
  ASSERT_TRUE(chart.Read("IT8.7/3", WriteText(merged)));
  ExpectMessages(frontEnd_, {});
  EXPECT_EQ(chart.GetFieldCount(), 3);
  EXPECT_EQ(chart.GetSetCount(), 928);
  EXPECT_EQ(chart.GetSampleId(0), "0A01");
  // The blank that pads the name to four characters is not part of the identifier.
  EXPECT_EQ(chart.GetSampleId(927), "1A1");
  EXPECT_EQ(chart.GetValue(927, 0), 92.8f);
  EXPECT_EQ(chart.GetValue(927, 2), 100.0f);
  EXPECT_EQ(chart.illuminant, "\"D50\"");
  EXPECT_EQ(chart.observer, "\"2\"");
}

TEST_F(It8Test, LongNamesIdentifiersValuesAndHeadersAreCut) {
  // The three lengths lie around the limit, quotes counted: 79 characters are kept whole, while 80
  // and 100 are both cut to 78.
  const std::string v79 = "\"" + std::string(77, 'v') + "\"";
  const std::string d80 = "\"" + std::string(78, 'd') + "\"";
  const std::string o100 = "\"" + std::string(98, 'o') + "\"";
  const std::string head = "ORIGINATOR " + o100 + "\nDESCRIPTOR " + d80 + "\nCREATED " + v79 + "\n";
  // The second name is the first one with a 17th letter, so cutting it to 16 makes the two equal.
  const std::string names = "SAMPLE_ID ABCDEFGHIJKLMNOP ABCDEFGHIJKLMNOPQ XYZ_Z\n";
  const std::string rows = "ABCDEFGHI 1 2 3\nABCDEFGHIJ 1234567.891 -123456789 123456789\n";
  MeasurementSet set;
  ASSERT_TRUE(set.Read("IT8.7/3", WriteText(Base(kType, head, Format(names), rows))));
  // One warning for the 17-character name, the 10-character identifier, and each value token
  // of 10 or more characters; a 16-character name, a 9-character one are taken as they are.
  ExpectMessages(frontEnd_, {2219, 2220, 2221, 2221});
  // The cut keeps the first 77 characters, opening quote included, and adds a closing quote, so
  // the stored value is still quoted. Cutting a header value gives no message.
  EXPECT_EQ(set.originator, o100.substr(0, 77) + "\"");
  EXPECT_EQ(set.originator.size(), 78u);
  EXPECT_EQ(set.descriptor, d80.substr(0, 77) + "\"");
  EXPECT_EQ(set.created, v79);
  EXPECT_EQ(set.GetFieldName(0), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(set.GetFieldName(1), "ABCDEFGHIJKLMNOP");
  // With two equal names after the cut, the search returns the first.
  EXPECT_EQ(set.FindField("ABCDEFGHIJKLMNOP"), 1);
  EXPECT_EQ(set.GetSampleId(0), "ABCDEFGHI");
  // Ten characters draw the warning, yet the identifier is stored whole.
  EXPECT_EQ(set.GetSampleId(1), "ABCDEFGHIJ");
  // "1234567.891" is converted as its first ten characters, "1234567.89".
  EXPECT_EQ(set.GetValue(1, 0), 1234567.89f);
  // The token has ten characters with its sign, so it draws the warning but loses nothing. Floats
  // of this size lie 8 apart, so the number and the literal both round to -123456792.
  EXPECT_EQ(set.GetValue(1, 1), -123456789.0f);
  EXPECT_EQ(set.GetValue(1, 2), 123456789.0f);
}

TEST_F(It8Test, LongLinesAreReadInPiecesOf242Characters) {
  // 2 + 240 characters, then the rest of the physical line as a line of its own: the values
  // on it belong to the set.
  MeasurementSet set;
  // The first read takes "A1" and 240 blanks. The other 10 blanks and the values come as the next
  // line, which works because an identifier may stand alone.
  ASSERT_TRUE(set.Read("IT8.7/3",
                       WriteText(WithRows("A1" + std::string(250, ' ') + "1.5 2 3\nA2 4 5 6\n"))));
  EXPECT_EQ(set.GetValue(0, 0), 1.5f);
  EXPECT_EQ(set.GetValue(0, 2), 3.0f);
  // A long comment line before the data is harmless; in the data section its tail is a data
  // line of characters outside the value set.
  const std::string comment = "#" + std::string(300, 'x') + "\n";
  // Base() without its type line follows the comment, so the comment's tail of 59 letters lands
  // among the header lines, where text without a keyword is passed over.
  EXPECT_TRUE(set.Read("IT8.7/3", WriteText(kType + comment + Base().substr(kType.size()))));
  EXPECT_FALSE(set.Read("IT8.7/3", WriteText(WithRows("A1 1 2 3\n" + comment + "A2 4 5 6\n"))));
  ExpectMessages(frontEnd_, {2216});

  // The keyword standing alone on a line of 241 characters and CR LF: with the CR dropped the
  // line fits one read and its value follows. At 242 characters the line end is a read of its
  // own, taken for the value.
  const std::string alone = "ORIGINATOR" + std::string(231, ' ');
  // The keyword has 10 characters, and the 231 blanks bring the line to 241.
  MeasurementSet fits;
  EXPECT_TRUE(fits.Read("IT8.7/3", WriteText(WithHead(alone + "\r\n\"Velmora\"\n"))));
  EXPECT_EQ(fits.originator, "\"Velmora\"");
  // One more blank makes 242, so the line feed is left for the next read and the quoted value
  // comes too late.
  EXPECT_FALSE(fits.Read("IT8.7/3", WriteText(WithHead(alone + " \n\"Velmora\"\n"))));
  // The recorded messages add up over the test: the first comes from the comment in the data
  // section, the second from the 242-character line.
  ExpectMessages(frontEnd_, {2216, 2216});
}

TEST_F(It8Test, CrLfFileReadsLikeLfFile) {
  std::string text = Base();
  // The insertion moves the line feed to at + 1, so the search goes on from at + 2; starting one
  // earlier would find the same line feed again without end. In the type line it moves from 7 to
  // 8, and the search resumes at 9.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
    text.insert(at, "\r");
  }
  MeasurementSet set;
  ASSERT_TRUE(set.Read("IT8.7/3", WriteText(text)));
  EXPECT_EQ(set.GetSampleId(1), "A2");
  EXPECT_EQ(set.GetValue(1, 2), 6.0f);
  EXPECT_EQ(set.originator, "\"Velmora\"");
}

TEST_F(It8Test, ErrorInDataLineReleasesTheStorage) {
  MeasurementSet set;
  // The "e" of "5e1" is outside the value characters. The first set was already complete, and it
  // is dropped with the rest.
  EXPECT_FALSE(set.Read("IT8.7/3", WriteText(WithRows("A1 1.5 2 3\nA2 4 5e1 6\n"))));
  EXPECT_EQ(set.GetSetCount(), 0);
  EXPECT_EQ(set.GetFieldCount(), 0);
  // An error outside the data lines leaves what was allocated, and the header read so far.
  MeasurementSet other;
  // The stray END_DATA_FORMAT comes after both sets were stored. A caller therefore cannot take a
  // false result to mean that the set is empty.
  EXPECT_FALSE(other.Read("IT8.7/3", WriteText(Base() + "END_DATA_FORMAT\n")));
  EXPECT_EQ(other.GetSetCount(), 2);
  EXPECT_EQ(other.GetValue(1, 0), 4.0f);
  EXPECT_EQ(other.originator, "\"Velmora\"");
  ExpectMessages(frontEnd_, {2216, 2216});
}

TEST_F(It8Test, RepeatedCountsReopenTheirSections) {
  // A second NUMBER_OF_FIELDS before the data starts the format section again.
  const std::string twoFields =
      "NUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nSAMPLE_ID U V\nEND_DATA_FORMAT\n";
  MeasurementSet set;
  ASSERT_TRUE(set.Read("IT8.7/3", WriteText(kType + Format(kNames) + twoFields + kSets +
                                            "A1 1 2\nA2 3 4\n" + kEnd)));
  EXPECT_EQ(set.GetFieldCount(), 2);
  EXPECT_EQ(set.GetFieldName(1), "V");
  EXPECT_EQ(set.GetValue(1, 1), 4.0f);
  // A second NUMBER_OF_SETS of the same count reads the sets again from the first.
  ASSERT_TRUE(set.Read("IT8.7/3", WriteText(kType + Format(kNames) + kSets + "A1 1 2 3\n" + kSets +
                                            "B1 7 8 9\nB2 4 5 6\n" + kEnd)));
  // The set A1 read before the repeated count is overwritten by B1, as filling starts again at
  // index 0.
  EXPECT_EQ(set.GetSampleId(0), "B1");
  EXPECT_EQ(set.GetValue(0, 0), 7.0f);
  // More sets than were allocated for: no place to put them.
  EXPECT_FALSE(set.Read("IT8.7/3",
                        WriteText(kType + Format(kNames) + kSets + "A1 1 2 3\n" +
                                  "NUMBER_OF_SETS 3\nBEGIN_DATA\n" + kRows + "A3 7 8 9\n" + kEnd)));
  // More fields than were allocated for.
  EXPECT_FALSE(set.Read("IT8.7/3", WriteText(kType + Format(kNames) + kSets + "A1 1 2 3\n" +
                                             Format("SAMPLE_ID A B C D\n", "NUMBER_OF_FIELDS 5\n") +
                                             "A2 1 2 3 4\n" + kEnd)));
  ExpectMessages(frontEnd_, {2216, 2216});
}

TEST_F(It8Test, HugeCountsAreRejectedWithoutAllocatingForThem) {
  // The storage and the name buffer are the first allocations of a read: had the reader asked
  // for them, the fault would show the memory message.
  MeasurementSet set;
  // Allocation 1 is the name buffer, which the valid field count may take, so the fault waits for
  // the second, the first one that depends on the number of sets. 2000000000 sets of 3 values
  // would be more than 32 bits can count.
  platform::MemoryFaults::FailAllocation(2);
  EXPECT_FALSE(
      set.Read("IT8.7/3", WriteText(kType + Format(kNames) +
                                    "NUMBER_OF_SETS 2000000000\nBEGIN_DATA\n" + kRows + kEnd)));
  // Here the field count itself is too large, so even the name buffer must not be requested.
  // 2147483647 is the largest 32-bit signed number, so it gets past a plain range check, and
  // adding one to it would overflow.
  platform::MemoryFaults::FailAllocation(1);
  EXPECT_FALSE(set.Read(
      "IT8.7/3",
      WriteText(kType + Format(kNames, "NUMBER_OF_FIELDS 2147483647\n") + kSets + kRows + kEnd)));
  platform::MemoryFaults::FailAllocation(2);
  EXPECT_FALSE(
      set.Read("IT8.7/3", WriteText(kType + Format("SAMPLE_ID A\n", "NUMBER_OF_FIELDS 2\n") +
                                    "NUMBER_OF_SETS 2147483647\nBEGIN_DATA\n" + kEnd)));
  // Message 2216 three times, and no 2152, shows that the counts were refused before memory was
  // requested for them.
  ExpectMessages(frontEnd_, {2216, 2216, 2216});
  EXPECT_EQ(set.GetSetCount(), 0);
}

TEST_F(It8Test, LackOfMemoryShowsTheMemoryMessageOnly) {
  // Allocation 1 is the name buffer, 2 to 4 the names, identifiers and values of the storage.
  for (int nth = 1; nth <= 4; ++nth) {
    // A new recorder in each round keeps the messages of one fault apart from those of the next;
    // while the scope lives, messages go to it and not to frontEnd_.
    platform::RecordingFrontEnd recording;
    platform::ScopedFrontEnd scope(recording);
    MeasurementSet set;
    platform::MemoryFaults::FailAllocation(nth);
    EXPECT_FALSE(set.Read("IT8.7/3", WriteText(Base()))) << nth;
    // The format message must not follow: the file is valid, and the user should learn of the
    // memory alone.
    ExpectMessages(recording, {2152});
    EXPECT_EQ(set.GetSetCount(), 0);
  }
  platform::RecordingFrontEnd recording;
  platform::ScopedFrontEnd scope(recording);
  MeasurementSet set;
  // Here the allocations succeed and the first lock of a block fails, which must be reported in
  // the same way.
  platform::MemoryFaults::FailLock(1);
  EXPECT_FALSE(set.Read("IT8.7/3", WriteText(Base())));
  ExpectMessages(recording, {2152});
}

TEST_F(It8Test, FilesThatCannotBeOpened) {
  MeasurementSet set;
  EXPECT_FALSE(set.Read("IT8.7/3", PathOf("missing.it8")));
  // A folder exists but cannot be read as a file, and it gets the same message as a path that does
  // not exist.
  EXPECT_FALSE(set.Read("IT8.7/3", folder_));
  // Common file systems limit a name to 255 characters, so the system refuses this one.
  EXPECT_FALSE(set.Read("IT8.7/3", std::string(300, 'a')));
  // A characterisation data file is not an IT8.7 file: its first line is "CTI3".
  EXPECT_FALSE(set.Read("IT8.7/3", "/usr/share/color/icc/FOGRA39L.ti3"));
  // The last entry depends on the FOGRA39L file being installed; without it the fourth message
  // would be 2184 as well.
  ExpectMessages(frontEnd_, {2184, 2184, 2184, 2186});
}

TEST_F(It8Test, JunkNeverCrashes) {
  // Bytes of every value, lines of any length, quotes left open: each file fails with one
  // format message at the end, perhaps after warnings.
  std::uint32_t seed = 12345;
  // The generator starts from a fixed seed and wraps at 32 bits, so a run repeats the same 300
  // files and a failure can be reproduced.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const std::string pieces[] = {"NUMBER_OF_FIELDS 4\n",
                                "BEGIN_DATA_FORMAT\n",
                                kNames,
                                "END_DATA_FORMAT\n",
                                "NUMBER_OF_SETS 2\n",
                                "BEGIN_DATA\n",
                                "A1 1 2 3\n",
                                "ORIGINATOR \"",
                                "SAMPLE_ID SAMPLE_LOC\n",
                                "\r",
                                "#",
                                " ",
                                "\n"};
  for (int file = 0; file < 300; ++file) {
    // A valid type line takes the reader past its first check, so the junk reaches the keyword and
    // data code.
    std::string text = kType;
    const int parts = static_cast<int>(next() % 40);
    for (int p = 0; p < parts; ++p) {
      const std::uint32_t r = next();
      if (r % 3 == 0) {
        text += pieces[(r >> 8) % std::size(pieces)];
      } else {
        // One file in ten gets runs of up to 4999 bytes, far beyond the 242 characters of one
        // read; in the others a run has at most 29. Both choices use r >> 8, apart from the low
        // bits.
        const std::size_t length = (r >> 8) % (file % 10 == 0 ? 5000 : 30);
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(next() >> 24);
      }
    }
    platform::RecordingFrontEnd recording;
    platform::ScopedFrontEnd scope(recording);
    MeasurementSet set;
    // A mix that happens to read is accepted, and its contents are not checked.
    if (set.Read("IT8.7/3", WriteText(text))) continue;
    ASSERT_FALSE(recording.messages.empty());
    const int last = recording.messages.back().id;
    EXPECT_TRUE(last == 2216 || last == 2222) << last;
    // Written as i + 1 < size() to leave out the last message, which was checked above. The
    // earlier ones may only be the warnings about long names, identifiers and values, 2219 to
    // 2221.
    for (std::size_t i = 0; i + 1 < recording.messages.size(); ++i) {
      EXPECT_GE(recording.messages[i].id, 2219);
      EXPECT_LE(recording.messages[i].id, 2221);
    }
  }
  // One line of a megabyte without a line end.
  MeasurementSet set;
  // The line is read in pieces, none of which holds a keyword, so the reader reaches the end of
  // the file without END_DATA. The message goes to frontEnd_, which is still empty because the
  // files above had their own recorders.
  EXPECT_FALSE(set.Read("IT8.7/3", WriteText(kType + std::string(1 << 20, 'A'))));
  ExpectMessages(frontEnd_, {2222});
}

}  // namespace
}  // namespace measure_test
