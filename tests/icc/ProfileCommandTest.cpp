// tintara profile show, run as a process on a real profile, against iccdump's view of it.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "IccDump.h"
#include "IccTestSupport.h"

namespace {

using namespace icctest;

const char* const kProfile = "/usr/share/color/icc/sRGB.icc";

std::string Show(const std::string& arguments, int& status) {
  return RunCommand(std::string(TINTARA_BIN_DIR "/tintara profile show ") + arguments + " 2>&1",
                    status);
}

// "Label:   value" lines of the header part.
std::map<std::string, std::string> Fields(const std::string& output) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line) && !line.empty()) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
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
  std::map<std::string, std::string> fields = Fields(output);
  EXPECT_EQ(fields["Size:"] + " bytes", dump.header.at("size"));
  EXPECT_EQ(fields["Version:"], DumpedVersion(dump.header.at("Version")));
  EXPECT_EQ(fields["CMM Type:"], dump.header.at("CMM"));
  EXPECT_EQ(fields["Profile class:"], "'" + DumpedClass(dump.header.at("Device Class")) + "'");
  EXPECT_EQ(fields["Data color space:"], "'" + DumpedSpace(dump.header.at("Color Space")) + "'");
  EXPECT_EQ(fields["Interchange space:"], "'" + DumpedSpace(dump.header.at("Conn. Space")) + "'");
  EXPECT_EQ(fields["Device manufacturer:"], dump.header.at("Dev. Mnfctr."));
  EXPECT_EQ(fields["Profile file signature:"], "'acsp'");
  EXPECT_EQ(fields["Primary platform:"], "'MSFT'");  // iccdump: "Microsoft"
  EXPECT_EQ(dump.header.at("Platform"), "Microsoft");
  // iccdump: "13 Aug 2004, 12:18:06"
  EXPECT_EQ(dump.header.at("Date, Time"), "13 Aug 2004, 12:18:06");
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
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream row(line);
    std::size_t index;
    std::string signature, type;
    unsigned long offset, size;
    row >> index;
    row.ignore(3);
    std::getline(row, signature, '\'');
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
  const Dump dump = IccDump("/usr/share/color/icc/LCMSLABI.ICM", "-v3 -t A2B0");
  EXPECT_NE(dump.output.find("Input Channels = 3"), std::string::npos) << dump.output;
  EXPECT_NE(output.find("Input channels: 3\nOutput channels: 3\n"), std::string::npos) << output;
  output = Show(std::string(kProfile) + " --tag none", status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("no tag 'none'"), std::string::npos);
}

TEST(ProfileCommandTest, DescriptionCountsBeyondTheTag) {
  Bytes rest(8, 0);
  Put32(rest, 0, 0xFFFFFFF0u);
  PutText(rest, 4, "abc");
  const std::string path = TempPath("long-desc.icc");
  WriteBytes(path, PackedProfile({{"desc", TagData("desc", rest)}}));
  int status = -1;
  const std::string output = RunCommand(
      std::string(TINTARA_BIN_DIR "/tintara profile show ") + path + " --tag desc 2>&1", status);
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("ASCII length: 4294967280\nASCII text: abc\n"), std::string::npos)
      << output;
}

TEST(ProfileCommandTest, TooManyTagsAnsweredFromTheCommandLine) {
  std::vector<RawTag> tags;
  for (int i = 0; i < 45; ++i)
    tags.push_back({"t" + std::to_string(10 + i) + "x", TagData("text")});
  const std::string path = TempPath("many-tags.icc");
  WriteBytes(path, PackedProfile(tags));
  int status = -1;
  std::string output = RunCommand(
      std::string(TINTARA_BIN_DIR "/tintara --yes profile show ") + path + " 2>&1", status);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("tintara: There are too many tags in the profile."), std::string::npos);
  EXPECT_NE(output.find("Tags in This Profile: 45"), std::string::npos);
  EXPECT_EQ(Fields(output.substr(output.find("Size:")))["Tags:"], "40");
  output = RunCommand(std::string(TINTARA_BIN_DIR "/tintara --no profile show ") + path + " 2>&1",
                      status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("(result -103)"), std::string::npos) << output;
  // Neither answer and no terminal: the command fails instead of guessing.
  output = RunCommand(
      std::string(TINTARA_BIN_DIR "/tintara profile show ") + path + " </dev/null 2>&1", status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(output.find("--yes or --no"), std::string::npos) << output;
}

}  // namespace
