/*
 * Runs an external program on a profile file and sorts its printed lines into a struct, so that
 * tests can compare another reader's view of the file with their own. IccDump builds the command
 * and walks the output with one flag that tells header lines from tag lines. The small converters
 * below it turn printed names and version numbers into the form that the profile class returns,
 * and the tests apply them just before comparing.
 */
#pragma once
// ArgyllCMS iccdump as a peer: runs it and parses the header fields and the tag table of its
// verbose-level-1 output.

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace icctest {

struct DumpedTag {
  std::string signature;
  std::string type;
  unsigned long offset = 0;
  unsigned long size = 0;
};

struct Dump {
  int status = -1;                            // exit status of iccdump
  std::string output;                         // everything it wrote
  std::map<std::string, std::string> header;  // "size", "CMM", "Version", ... as printed
  std::vector<DumpedTag> tags;
};

inline std::string RunCommand(const std::string& command, int& status) {
  std::string output;
  status = test_support::RunShell(command, output);
  return output;
}

inline std::string Trim(const std::string& text) {
  // Both searches fail together on empty or all-blank text, so testing the first is enough. Tabs
  // are not stripped.
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The text between the first pair of single quotes.
inline std::string Unquote(const std::string& text) {
  // The closing quote is searched from the end, so a quote inside the value stays in it. Text with
  // fewer than two quotes comes back whole.
  const std::size_t open = text.find('\'');
  const std::size_t close = text.rfind('\'');
  return open == std::string::npos || close <= open ? text
                                                    : text.substr(open + 1, close - open - 1);
}

inline Dump IccDump(const std::string& path, const std::string& options = "-v1") {
  Dump dump;
  // 2>&1 adds the error stream, so warnings land in output too. The path stands in single quotes
  // for the shell and must not contain one itself.
  dump.output = RunCommand("iccdump " + options + " '" + path + "' 2>&1", dump.status);
  std::istringstream lines(dump.output);
  std::string line;
  bool inHeader = false;
  while (std::getline(lines, line)) {
    if (line == "Header:") {
      inHeader = true;
    } else if (line.rfind("tag ", 0) == 0) {
      // Ends the header, so a later line with " = " in it is not stored as a header field.
      inHeader = false;
      dump.tags.emplace_back();
    } else if (inHeader && line.find(" = ") != std::string::npos) {
      const std::size_t eq = line.find(" = ");
      // Keys lose their padding, values stay as printed: "  size = 132 bytes" gives "size" and
      // "132 bytes".
      dump.header[Trim(line.substr(0, eq))] = line.substr(eq + 3);
    } else if (!dump.tags.empty()) {
      const std::string field = Trim(line);
      DumpedTag& tag = dump.tags.back();
      if (field.rfind("sig ", 0) == 0) tag.signature = Unquote(field);
      if (field.rfind("type ", 0) == 0) tag.type = Unquote(field);
      // stoul skips blanks before the number and throws if none follows.
      if (field.rfind("offset ", 0) == 0) tag.offset = std::stoul(field.substr(7));
      if (field.rfind("size ", 0) == 0) tag.size = std::stoul(field.substr(5));
    }
  }
  return dump;
}

// iccdump's names of device classes, colour spaces and intents, as signatures.
inline std::string DumpedClass(const std::string& name) {
  static const std::map<std::string, std::string> kNames = {
      {"Input", "scnr"},    {"Display", "mntr"},     {"Output", "prtr"},     {"Link", "link"},
      {"Abstract", "abst"}, {"Color Space", "spac"}, {"Named Color", "nmcl"}};
  const auto it = kNames.find(name);
  // An unknown name comes back with "?" in front, so the failed comparison shows what was printed.
  return it == kNames.end() ? "?" + name : it->second;
}

inline std::string DumpedSpace(const std::string& name) {
  static const std::map<std::string, std::string> kNames = {
      {"RGB", "RGB "},  {"CMYK", "CMYK"}, {"Lab", "Lab "},  {"XYZ", "XYZ "},
      {"Gray", "GRAY"}, {"CMY", "CMY "},  {"YCbCr", "YCbr"}};
  const auto it = kNames.find(name);
  return it == kNames.end() ? "?" + name : it->second;
}

inline int DumpedIntent(const std::string& name) {
  static const std::map<std::string, int> kNames = {{"Perceptual", 0},
                                                    {"Relative Colorimetric", 1},
                                                    {"Saturation", 2},
                                                    {"Absolute Colorimetric", 3}};
  const auto it = kNames.find(name);
  return it == kNames.end() ? -1 : it->second;
}

// "2.1.0" as the viewer's text: major, ".", the minor byte's two digits without a leading 0.
inline std::string DumpedVersion(const std::string& version) {
  int major = 0, minor = 0, bugFix = 0;
  std::sscanf(version.c_str(), "%d.%d.%d", &major, &minor, &bugFix);
  // "4.3.0" gives "4." + "3" + "0" = "4.30"; a zero minor is dropped, so "2.0.0" gives "2.0".
  return std::to_string(major) + "." + (minor != 0 ? std::to_string(minor) : "") +
         std::to_string(bugFix);
}

}  // namespace icctest
