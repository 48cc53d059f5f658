// tintara profile show, run as a process on a real profile, against iccdump's view of it.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <lcms2.h>

#include <cstdio>

#include "IccDump.h"
#include "IccTestSupport.h"
#include "support/V4TagBytes.h"

namespace {

using namespace icctest;

// Runs the built tintara command as a separate process and looks for expected text in what it
// prints. The expected values come from iccdump's output, from Little CMS reading the same file,
// or from literals where a test packs its own profile. Show builds the usual command line and
// Fields splits the header part into labels and values. The tests share no state, but those on
// real profiles need the files under /usr/share/color/icc, and some need iccdump as well.
const char* const kProfile = "/usr/share/color/icc/sRGB.icc";

// Standard error is merged into the returned text, so error messages can be searched like normal
// output. The arguments are pasted in unquoted, so a path with a blank in it would be split.
std::string Show(const std::string& arguments, int& status) {
  return RunCommand(std::string(TINTARA_BIN_DIR "/tintara profile show ") + arguments + " 2>&1",
                    status);
}

// "Label:   value" lines of the header part.
std::map<std::string, std::string> Fields(const std::string& output) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(output);
  std::string line;
  // The first empty line ends the header part, so rows of the tag table never reach the map.
  while (std::getline(lines, line) && !line.empty()) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Only the first colon splits the line, so a time such as 12:18:06 stays whole in the value.
    // The key keeps its colon, and a label that appears twice keeps its last value.
    fields[line.substr(0, colon + 1)] = Trim(line.substr(colon + 1));
  }
  return fields;
}

TEST(ProfileCommandTest, ShowsWhatIccDumpShows) {
  int status = -1;
  const std::string output = Show(kProfile, status);
  ASSERT_EQ(status, 0) << output;
  const Dump dump = IccDump(kProfile);
  ASSERT_EQ(dump.status, 0);
  // Not const, because operator[] is used below: a label the command did not print gives an empty
  // string and a failed comparison, while a missing iccdump field makes at() throw.
  std::map<std::string, std::string> fields = Fields(output);
  EXPECT_EQ(fields["Size:"] + " bytes", dump.header.at("size"));
  EXPECT_EQ(fields["Version:"], DumpedVersion(dump.header.at("Version")));
  EXPECT_EQ(fields["CMM Type:"], dump.header.at("CMM"));
  // The command prints signatures in quotes and iccdump prints names, so the helpers translate
  // iccdump's side and the quotes are added here.
  EXPECT_EQ(fields["Profile class:"], "'" + DumpedClass(dump.header.at("Device Class")) + "'");
  EXPECT_EQ(fields["Data color space:"], "'" + DumpedSpace(dump.header.at("Color Space")) + "'");
  EXPECT_EQ(fields["Interchange space:"], "'" + DumpedSpace(dump.header.at("Conn. Space")) + "'");
  EXPECT_EQ(fields["Device manufacturer:"], dump.header.at("Dev. Mnfctr."));
  EXPECT_EQ(fields["Profile file signature:"], "'acsp'");
  EXPECT_EQ(fields["Primary platform:"], "'MSFT'");  // iccdump: "Microsoft"
  EXPECT_EQ(dump.header.at("Platform"), "Microsoft");
  // iccdump: "13 Aug 2004, 12:18:06"
  EXPECT_EQ(dump.header.at("Date, Time"), "13 Aug 2004, 12:18:06");
  // Month and day are printed without leading zeros, unlike the time.
  EXPECT_EQ(fields["Creation date:"], "2004.8.13,  12:18:06");
  EXPECT_EQ(fields["Illuminant  XYZ:"], "0.9642     1.0000     0.8249");
  EXPECT_EQ(fields["Tags:"], std::to_string(dump.tags.size()));
  EXPECT_EQ(fields["Rendering intent:"], "Perceptual (0)");
  EXPECT_EQ(DumpedIntent(dump.header.at("Rndrng Intnt")), 0);
  // iccdump: "Reflective, Glossy": both boxes checked.
  EXPECT_EQ(dump.header.at("Dev. Attrbts").rfind("Reflective, Glossy", 0), 0u);
  EXPECT_EQ(fields["Ref/(Trans):"], "checked");
  EXPECT_EQ(fields["Glossy/(Matte):"], "checked");

  // The tag table rows: index, signature, type, offset, size.
  std::istringstream lines(output.substr(output.find("Index")));
  std::string line;
  std::getline(lines, line);
  for (std::size_t i = 0; i < dump.tags.size(); ++i) {
    // Stops at once when the table has fewer rows than iccdump lists, instead of parsing a stale
    // line.
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream row(line);
    std::size_t index;
    std::string signature, type;
    unsigned long offset, size;
    row >> index;
    // Skips the gap after the index together with the opening quote, so the next read starts on
    // the signature's first character.
    row.ignore(3);
    // Reading up to the quote keeps blanks inside a signature, which >> would drop.
    std::getline(row, signature, '\'');
    // Passes over the gap and the type's opening quote; 100 is only an upper bound on the
    // characters skipped.
    row.ignore(100, '\'');
    std::getline(row, type, '\'');
    row >> offset >> size;
    EXPECT_EQ(index, i);
    EXPECT_EQ(signature, dump.tags[i].signature);
    EXPECT_EQ(type, dump.tags[i].type);
    EXPECT_EQ(offset, dump.tags[i].offset);
    EXPECT_EQ(size, dump.tags[i].size);
  }
}

TEST(ProfileCommandTest, ShowsOneTagDecoded) {
  int status = -1;
  std::string output = Show(std::string(kProfile) + " --tag wtpt", status);
  ASSERT_EQ(status, 0) << output;
  // iccdump: 0.95014954, 1.00000000, 1.08825684
  EXPECT_NE(output.find("X:    0.9501\nY:    1.0000\nZ:    1.0883\n"), std::string::npos) << output;
  output = Show(std::string(kProfile) + " --tag desc", status);
  ASSERT_EQ(status, 0);
  // The length counts the null: four letters and 1 make 5.
  EXPECT_NE(output.find("ASCII length: 5\nASCII text: sRGB\n"), std::string::npos) << output;
  output = Show(std::string(kProfile) + " --tag rTRC", status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(output.find("Entries: 1024\n"), std::string::npos);
  // 1024 entries: table[255] is the last entry, table[1] entry trunc(1023 / 255 + 0.5) = 4,
  // which iccdump shows as 0.00030518 = 20 / 65535.
  EXPECT_NE(output.find("Table (256 input levels):\n       0:     0    20 "), std::string::npos)
      << output;
  output = Show("/usr/share/color/icc/LCMSLABI.ICM --tag A2B0", status);
  ASSERT_EQ(status, 0);
  // iccdump is asked about the same tag to confirm that three input channels is the right number
  // to expect from the command.
  const Dump dump = IccDump("/usr/share/color/icc/LCMSLABI.ICM", "-v3 -t A2B0");
  EXPECT_NE(dump.output.find("Input Channels = 3"), std::string::npos) << dump.output;
  EXPECT_NE(output.find("Input channels: 3\nOutput channels: 3\n"), std::string::npos) << output;
  output = Show(std::string(kProfile) + " --tag none", status);
  // A tag that is not in the profile is an error with a message, not an empty listing.
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("no tag 'none'"), std::string::npos);
}

// A version 4 profile (colord's sRGB): each tag decoded, the numbers beside Little CMS's
// reading of the same tags.
TEST(ProfileCommandTest, ShowsVersionFourTagsAsLittleCmsReadsThem) {
  const char* const path = "/usr/share/color/icc/colord/sRGB.icc";
  cmsHPROFILE peer = cmsOpenProfileFromFile(path, "r");
  ASSERT_NE(peer, nullptr);
  char text[64];
  // Returns a copy, so a later call that overwrites the shared buffer cannot change an earlier
  // result. The same buffer receives the description text further down.
  const auto format = [&](const char* pattern, auto... values) {
    std::snprintf(text, sizeof text, pattern, values...);
    return std::string(text);
  };
  int status = -1;
  std::string output = Show(std::string(path) + " --tag rTRC", status);
  ASSERT_EQ(status, 0) << output;
  // What cmsReadTag returns belongs to the open profile: it is not freed here, and peer must stay
  // open until the last comparison.
  const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(peer, cmsSigRedTRCTag));
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(cmsGetToneCurveParametricType(curve), 4);  // the ICC's function type 3
  const double* parameters = cmsGetToneCurveParams(curve);
  // The size is 4 bytes of type, 4 reserved, 2 of function type, 2 reserved and five parameters of
  // 4 bytes: 32.
  EXPECT_NE(output.find("Type: 'para'\nSize: 32\nFunction type: 3\n" +
                        format("g: %12.6f\na: %12.6f\n", parameters[0], parameters[1])),
            std::string::npos)
      << output;
  // Rounds as the command's table does, by adding 0.5 and truncating: an input of 255 evaluates to
  // 1, and 65535.5 becomes 65535.
  const auto level = [&](int i) {
    return static_cast<int>(cmsEvalToneCurveFloat(curve, static_cast<float>(i / 255.0)) * 65535 +
                            0.5);
  };
  EXPECT_NE(output.find(format("Table (256 input levels):\n       0: %5d %5d %5d", level(0),
                               level(1), level(2))),
            std::string::npos)
      << output;

  output = Show(std::string(path) + " --tag desc", status);
  ASSERT_EQ(status, 0);
  const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(peer, cmsSigProfileDescriptionTag));
  ASSERT_NE(mlu, nullptr);
  cmsMLUgetASCII(mlu, "en", "US", text, sizeof text);
  // The size is a 16-byte head, one 12-byte record and 8 bytes of text, which is four UTF-16
  // units: 36.
  EXPECT_NE(output.find("Type: 'mluc'\nSize: 36\nRecords: 1\nen_US: " + std::string(text) + "\n"),
            std::string::npos)
      << output;

  output = Show(std::string(path) + " --tag chad", status);
  ASSERT_EQ(status, 0);
  const auto* chad = static_cast<const double*>(cmsReadTag(peer, cmsSigChromaticAdaptationTag));
  ASSERT_NE(chad, nullptr);
  // The count covers the whole 3 x 3 matrix, but only its first row is compared.
  EXPECT_NE(
      output.find("Values: 9\n" + format("  %9.4f  %9.4f  %9.4f\n", chad[0], chad[1], chad[2])),
      std::string::npos)
      << output;

  output = Show(std::string(path) + " --tag chrm", status);
  ASSERT_EQ(status, 0);
  const auto* chrm = static_cast<const cmsCIExyYTRIPLE*>(cmsReadTag(peer, cmsSigChromaticityTag));
  ASSERT_NE(chrm, nullptr);
  EXPECT_NE(output.find("Channels: 3\n"), std::string::npos) << output;
  // Channels are numbered from 0, so channel 2 is the third one, blue.
  EXPECT_NE(output.find(format("Channel 2  x: %.4f  y: %.4f\n", chrm->Blue.x, chrm->Blue.y)),
            std::string::npos)
      << output;
  cmsCloseProfile(peer);
}

// The other types of today, in a profile put together by hand (support/V4TagBytes.h).
TEST(ProfileCommandTest, ShowsTheOtherVersionFourTypes) {
  using test_support::TagWriter;
  // Built here rather than taken from MeasTag, with other values: observer 2, geometry 1 and a
  // flare of 0x00010000, which is 1.0 in 16.16 fixed point.
  TagWriter meas("meas");
  meas.U32(2).S15(0).S15(0).S15(0).U32(1).U32(0x00010000).U32(2);
  const std::vector<std::uint8_t> mab = test_support::MabTag();
  const auto raw = [](const std::vector<std::uint8_t>& bytes) {
    return Bytes(bytes.begin(), bytes.end());
  };
  const std::string path = TempPath("version4.icc");
  WriteBytes(path, PackedProfile({{"tech", raw(TagWriter("sig ").Text("CRT ").bytes)},
                                  {"view", raw(test_support::ViewTag())},
                                  {"meas", raw(meas.bytes)},
                                  {"A2B0", raw(mab)}}));
  int status = -1;
  std::string output = Show(path + " --tag tech", status);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Signature: 'CRT '\n"), std::string::npos) << output;
  output = Show(path + " --tag view", status);
  EXPECT_NE(output.find("Illuminant XYZ:    19.6445    20.3718    16.8089\n"
                        "Surround XYZ:       3.9289     4.0744     3.3618\n"
                        "Illuminant type: 1 (D50)\n"),
            std::string::npos)
      << output;
  output = Show(path + " --tag meas", status);
  EXPECT_NE(output.find("Observer: 2 (CIE 1964 10 degrees)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Geometry: 1 (0/45 or 45/0)\nFlare: 1.0000\nIlluminant type: 2 (D65)\n"),
            std::string::npos)
      << output;
  output = Show(path + " --tag A2B0", status);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Input channels: 3\nOutput channels: 3\nA curve 0: 'para'\n"
                        "  Function type: 0\n  g:     2.000000\n"),
            std::string::npos)
      << output;
  // The table holds 1000 x node + output, so node 0 prints 0, 1, 2 and the fourth value, 1000, is
  // the first output of node 1. The last input varies fastest.
  EXPECT_NE(output.find("Grid points: 2 3 2\nPrecision: 2 bytes\n"
                        "Colour lookup table (16-bit scale):\n       0:     0     1     2  1000"),
            std::string::npos)
      << output;
  // A 'curv' with no entries is the identity, so there is no gamma to print.
  EXPECT_NE(output.find("M curve 0: 'curv', 0 entries\n"), std::string::npos) << output;
  // Each printed row joins three coefficients with its offset, although the tag stores the three
  // offsets after all nine coefficients.
  EXPECT_NE(output.find("Matrix (and offset):\n     2.0000     0.0000     0.0000       0.2500\n"),
            std::string::npos)
      << output;
  // A single entry is a gamma in 8.8 fixed point: 0x0100 / 256 = 1.00.
  EXPECT_NE(output.find("B curve 2: 'curv', gamma  1.00\n"), std::string::npos) << output;
}

TEST(ProfileCommandTest, DescriptionCountsBeyondTheTag) {
  // The bytes that follow the type and its reserved word: a 4-byte count, then 4 bytes of text.
  // PutText fills three of them and the zero left over ends the string.
  Bytes rest(8, 0);
  // Claims 4294967280 characters where 4 bytes exist.
  Put32(rest, 0, 0xFFFFFFF0u);
  PutText(rest, 4, "abc");
  const std::string path = TempPath("long-desc.icc");
  WriteBytes(path, PackedProfile({{"desc", TagData("desc", rest)}}));
  int status = -1;
  const std::string output = RunCommand(
      std::string(TINTARA_BIN_DIR "/tintara profile show ") + path + " --tag desc 2>&1", status);
  EXPECT_EQ(status, 0) << output;
  // The count is shown as stored, but the text ends at its null inside the tag, and the command
  // still succeeds.
  EXPECT_NE(output.find("ASCII length: 4294967280\nASCII text: abc\n"), std::string::npos)
      << output;
}

TEST(ProfileCommandTest, TooManyTagsAnsweredFromTheCommandLine) {
  std::vector<RawTag> tags;
  // 45 tags are five more than the limit of 40. Starting at 10 keeps the number at two digits, so
  // the signatures run from t10x to t54x, each four characters long and different.
  for (int i = 0; i < 45; ++i)
    tags.push_back({"t" + std::to_string(10 + i) + "x", TagData("text")});
  const std::string path = TempPath("many-tags.icc");
  WriteBytes(path, PackedProfile(tags));
  int status = -1;
  // --yes stands before the subcommand, and Show can only add arguments after it, so the command
  // line is written out here.
  std::string output = RunCommand(
      std::string(TINTARA_BIN_DIR "/tintara --yes profile show ") + path + " 2>&1", status);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("tintara: There are too many tags in the profile."), std::string::npos);
  EXPECT_NE(output.find("Tags in This Profile: 45"), std::string::npos);
  // The question is printed in the same output, so the text is cut to start at the header;
  // otherwise an empty line before it would end Fields early. With --yes the listing goes on with
  // the first 40 tags.
  EXPECT_EQ(Fields(output.substr(output.find("Size:")))["Tags:"], "40");
  output = RunCommand(std::string(TINTARA_BIN_DIR "/tintara --no profile show ") + path + " 2>&1",
                      status);
  // --no turns the same question into a failure that names the limit.
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find(": it has more than 40 tags"), std::string::npos) << output;
  // Neither answer and no terminal: the command fails instead of guessing.
  output = RunCommand(
      std::string(TINTARA_BIN_DIR "/tintara profile show ") + path + " </dev/null 2>&1", status);
  // Input from /dev/null ends at once, so this run cannot sit waiting for someone to answer, even
  // when the tests are started from a terminal.
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("--yes or --no"), std::string::npos) << output;
}

}  // namespace
