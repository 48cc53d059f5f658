/*
 * Moves the chart's measured colours between text files and a list of XYZ values in patch-number
 * order. Reading goes line by line through a format block, which tells where the ink and colour
 * columns are, and data rows, which fill a map from ink percentages to colour. The generated patch
 * set is then looked up in that map, so rows may come in any order and sample names do not matter.
 * Writing goes the other way, pairing colours with the same generated inks by position. The reader
 * explains a failure in `problem`; the writers return false.
 */
#include "image/ChartPatchFile.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "image/SamplePatches.h"
#include "measure/MeasurementSet.h"
#include "platform/ReplacingFile.h"

namespace image {
namespace {

using Inks = std::array<long, 4>;  // percent

// The order C, M, Y, K is shared by the map key, the lookup of the generated patches and the
// values written out; change them together.
constexpr const char* kInkFields[4] = {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"};
constexpr const char* kXyzFields[3] = {"XYZ_X", "XYZ_Y", "XYZ_Z"};
constexpr const char* kLabFields[3] = {"LAB_L", "LAB_A", "LAB_B"};

// CIE Lab to XYZ under D50, the white's Y being 100.
XyzColor LabToXyz(double l, double a, double b) {
  const double fy = (l + 16.0) / 116.0;
  const double fx = fy + a / 500.0;
  const double fz = fy - b / 200.0;
  const auto inverse = [](double f) {
    constexpr double kDelta = 6.0 / 29.0;
    // The straight part meets the cube at kDelta with equal value, so there is no step. L = 0
    // gives f = 4/29 and Y = 0; L = 50 gives f of about 0.569 and Y of about 18.4.
    return f > kDelta ? f * f * f : 3.0 * kDelta * kDelta * (f - 4.0 / 29.0);
  };
  return {static_cast<float>(96.42 * inverse(fx)), static_cast<float>(100.0 * inverse(fy)),
          static_cast<float>(82.49 * inverse(fz))};
}

// Splits at white space only; quotes have no meaning, so a quoted name with a blank inside counts
// as two tokens.
std::vector<std::string> Tokens(const std::string& line) {
  std::istringstream words(line);
  std::vector<std::string> tokens;
  for (std::string token; words >> token;) tokens.push_back(token);
  return tokens;
}

// Matches the exact spelling; when a name occurs twice the first column is used.
int FieldIndex(const std::vector<std::string>& fields, const char* name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// The columns of `names` in `fields`, or the first name missing.
bool Columns(const std::vector<std::string>& fields, const char* const* names, int count,
             std::vector<int>& columns, std::string& missing) {
  // Starting afresh lets the caller try a second set of names with the same vector. After a
  // failure it ends in -1 and must not be used as indexes.
  columns.clear();
  for (int k = 0; k < count; ++k) {
    columns.push_back(FieldIndex(fields, names[k]));
    if (columns.back() < 0) {
      missing = names[k];
      return false;
    }
  }
  return true;
}

// A number that a 32-bit float holds: 1e308 is finite as a double but not as a float.
bool Number(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The whole token has to be used up, so "12.5%" is refused, as is empty text. `value` is
  // overwritten even when the result is false.
  return end != text.c_str() && *end == '\0' && std::isfinite(value) &&
         std::fabs(value) <= std::numeric_limits<float>::max();
}

// Lines of measurement files are short; a longer one is no such file, and is not held whole.
constexpr std::size_t kLongestLine = 1 << 16;

// The next line into `line`; false at the end. `tooLong` when it has more than kLongestLine
// characters, of which the rest are not read.
bool NextLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    if (c == '\n') return true;
    // Tested after the newline, so a line of exactly kLongestLine characters still passes when its
    // newline follows.
    if (line.size() == kLongestLine) {
      tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  // A last line without a newline is still delivered; the end is reported only once nothing was
  // collected.
  return !line.empty();
}

}  // namespace

// On success `patches` holds kPatchCount colours, patch n at index n - 1. On failure it is empty
// and `problem` says why, with the line number where one line is to blame.
ChartMeasurements ReadChartMeasurements(const std::string& path) {
  ChartMeasurements result;
  std::ifstream in(path);
  if (!in) {
    result.problem = "cannot open " + path + ": " + std::strerror(errno);
    return result;
  }
  std::vector<std::string> fields;
  std::vector<int> inkColumns, colourColumns;
  bool inFormat = false, inData = false, lab = false;
  std::map<Inks, XyzColor> measured;
  int lineNumber = 0;
  std::string line;
  for (bool tooLong = false; NextLine(in, line, tooLong);) {
    ++lineNumber;
    if (tooLong) {
      result.problem = path + ": line " + std::to_string(lineNumber) + " is longer than " +
                       std::to_string(kLongestLine) + " characters; it is no measurement file";
      return result;
    }
    // NextLine stops at the newline, so files with CR LF line ends leave the CR behind.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> tokens = Tokens(line);
    if (tokens.empty()) continue;
    if (tokens[0] == "BEGIN_DATA_FORMAT") {
      inFormat = true;
      // A later format block replaces the earlier one instead of adding to it.
      fields.clear();
      continue;
    }
    if (tokens[0] == "END_DATA_FORMAT") {
      inFormat = false;
      std::string missing;
      // The columns can be found only now, because field names may be spread over several lines.
      if (!Columns(fields, kInkFields, 4, inkColumns, missing)) {
        result.problem = path + ": line " + std::to_string(lineNumber) + ": no field " + missing;
        return result;
      }
      // Set before the colour fields are looked for, so it stays true for a file that names its
      // inks but has no usable colours.
      result.inkFields = true;
      // XYZ is preferred when a file has both; Lab is tried only if one of the three XYZ fields is
      // missing.
      lab = !Columns(fields, kXyzFields, 3, colourColumns, missing);
      if (lab && !Columns(fields, kLabFields, 3, colourColumns, missing)) {
        result.problem = path + ": line " + std::to_string(lineNumber) +
                         ": expected the fields XYZ_X, XYZ_Y, XYZ_Z or LAB_L, LAB_A, LAB_B, "
                         "found neither";
        return result;
      }
      continue;
    }
    if (inFormat) {
      fields.insert(fields.end(), tokens.begin(), tokens.end());
      continue;
    }
    if (tokens[0] == "BEGIN_DATA") {
      if (inkColumns.empty()) {
        result.problem = path + ": line " + std::to_string(lineNumber) +
                         ": data before any BEGIN_DATA_FORMAT ... END_DATA_FORMAT";
        return result;
      }
      inData = true;
      continue;
    }
    if (tokens[0] == "END_DATA") {
      inData = false;
      continue;
    }
    // Header lines outside the two blocks are passed over, and set counts given there are not
    // compared with the rows.
    if (!inData) continue;
    // Equal sizes are what make the column indexes valid for this row, since they were found in
    // `fields`.
    if (tokens.size() != fields.size()) {
      result.problem = path + ": line " + std::to_string(lineNumber) + ": expected " +
                       std::to_string(fields.size()) + " values, found " +
                       std::to_string(tokens.size());
      return result;
    }
    Inks inks;
    double colour[3];
    bool percentages = true;
    for (int k = 0; k < 4; ++k) {
      double amount = 0.0;
      if (!Number(tokens[inkColumns[k]], amount)) {
        result.problem = path + ": line " + std::to_string(lineNumber) + ": " + kInkFields[k] +
                         " is not a number: \"" + tokens[inkColumns[k]] + "\"";
        return result;
      }
      // Judged before rounding, so 100.4 is out of range although it would round to 100.
      percentages = percentages && amount >= 0.0 && amount <= 100.0;
      // The key has to equal a generated patch's whole percentages, so a measured 19.6 is taken as
      // 20.
      inks[k] = std::lround(amount);
    }
    for (int k = 0; k < 3; ++k) {
      if (!Number(tokens[colourColumns[k]], colour[k])) {
        result.problem = path + ": line " + std::to_string(lineNumber) + ": " +
                         (lab ? kLabFields : kXyzFields)[k] + " is not a number: \"" +
                         tokens[colourColumns[k]] + "\"";
        return result;
      }
    }
    // Such a row cannot belong to the chart and is skipped without an error, but only after its
    // colour has been checked as numbers too.
    if (!percentages) continue;
    const XyzColor xyz = lab ? LabToXyz(colour[0], colour[1], colour[2])
                             : XyzColor{static_cast<float>(colour[0]),
                                        static_cast<float>(colour[1]),
                                        static_cast<float>(colour[2])};
    // emplace does not overwrite, so the first row with given inks counts and repeats are ignored.
    measured.emplace(inks, xyz);
  }
  // Reached without columns when no format block was completed. A file with a format but no data
  // gets past this and is reported below as lacking patches.
  if (inkColumns.empty()) {
    result.problem = path + ": not a CGATS or IT8 file: no BEGIN_DATA_FORMAT ... END_DATA_FORMAT";
    return result;
  }
  SamplePatches patches;
  GeneratePatches(patches);
  std::string missing;
  int missingCount = 0;
  // Patch numbers start at 1, and element 0 of the generated set is not used.
  for (int n = 1; n <= kPatchCount; ++n) {
    const SamplePatch& p = patches[n];
    const auto found = measured.find(Inks{p.cyan, p.magenta, p.yellow, p.black});
    if (found != measured.end()) {
      result.patches.push_back(found->second);
      continue;
    }
    // All missing patches are counted, but only the first ten are spelled out to keep the message
    // short.
    if (++missingCount <= 10) {
      missing += (missing.empty() ? "" : ", ") + std::to_string(n) + " (C" +
                 std::to_string(p.cyan) + " M" + std::to_string(p.magenta) + " Y" +
                 std::to_string(p.yellow) + " K" + std::to_string(p.black) + ")";
    }
  }
  if (missingCount > 0) {
    // With gaps, an index in the list would no longer tell the patch number, so the partial list
    // is dropped.
    result.patches.clear();
    result.problem = path + " does not measure " + std::to_string(missingCount) + " of the " +
                     std::to_string(kPatchCount) + " chart patches: " + missing +
                     (missingCount > 10 ? ", ..." : "");
  }
  return result;
}

bool WriteChartPatchFile(const std::vector<XyzColor>& patches, const std::string& descriptor,
                         const std::string& it8Path) {
  SamplePatches inks;
  GeneratePatches(inks);
  constexpr int kFields = 7;
  measure::MeasurementSet set;
  set.SetType("IT8.7/3");
  set.originator = "\"Tintara\"";
  set.descriptor = "\"" + descriptor + " chart patches\"";
  set.created = set.serial = set.manufacturer = "\"" + descriptor + "\"";
  // The loop below reads one colour per patch, so any other count is refused before anything is
  // written.
  if (patches.size() != static_cast<std::size_t>(kPatchCount) ||
      !set.Allocate(kPatchCount, kFields)) {
    return false;
  }
  // Fields 0 to 3 are the inks and 4 to 6 are X, Y, Z, the order in which `values` is filled
  // below.
  for (int f = 0; f < 4; ++f) set.SetFieldName(f, kInkFields[f]);
  for (int f = 0; f < 3; ++f) set.SetFieldName(4 + f, kXyzFields[f]);
  for (int n = 1; n <= kPatchCount; ++n) {
    const SamplePatch& p = inks[n];
    const XyzColor& xyz = patches[n - 1];
    const int s = n - 1;
    // The set counts samples from 0, while the ids written are the patch numbers from 1.
    set.SetSampleId(s, std::to_string(n));
    const float values[kFields] = {float(p.cyan), float(p.magenta), float(p.yellow),
                                   float(p.black), xyz.x,           xyz.y,
                                   xyz.z};
    for (int f = 0; f < kFields; ++f) set.SetValue(s, f, values[f]);
  }
  return set.Write(it8Path);
}

// Takes a list of any length, even an empty one, and writes no inks, so a line's number is all
// that ties a colour to its patch.
bool WriteMeasuredFile(const std::vector<XyzColor>& patches, const std::string& path) {
  std::string text;
  for (std::size_t i = 0; i < patches.size(); ++i) {
    // A first colour of 96.42, 100, 82.49 gives the line "1 96.4200 100.0000 82.4900".
    text += FormatText("%zu %.4f %.4f %.4f\n", i + 1, patches[i].x, patches[i].y, patches[i].z);
  }
  platform::ReplacingFile file;
  // The text is complete before the file is opened, and Commit comes after the single Write.
  if (!file.Open(path)) return false;
  file.Write(text.data(), text.size());
  file.Commit();
  return true;
}

}  // namespace image
