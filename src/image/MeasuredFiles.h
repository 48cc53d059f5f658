#pragma once
// The text files of the measurement check and merge: the patch index "iso873.idx", the
// measured files (one "number X Y Z" line per patch, as the measuring software writes them)
// and the comparison result "Measure.txt". The readers take lines of any length; in the index
// and the measured files a line that does not hold exactly the expected fields makes the file
// unusable (nothing is returned).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace image {

struct XyzColor {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Patches the chart has and the measured files describe.
inline constexpr int kMeasuredPatchCount = 928;
// Patch names live in 8-character fields with their terminator.
inline constexpr std::size_t kPatchNameLength = 7;

struct SampleIndexEntry {
  int number = 0;
  std::string name;
};

// The first 928 lines of the index file whose number is not 0, in line order. Each line is
// "number name C M Y K" (the inks are checked as numbers, not used). Nothing when the file is
// missing, has fewer such lines, or a line before the last one read is malformed or names a
// patch with more than 7 characters.
std::optional<std::vector<SampleIndexEntry>> ReadSampleIndex(std::string_view path);

struct MeasuredReading {
  int number = 0;  // the sequence number as it stands in the file
  XyzColor xyz;
};

// The first 928 lines "number X Y Z" of a measured file. Lines holding only blanks are
// skipped; X, Y and Z must be finite. Nothing when the file is missing, ends early or a line
// is malformed. The sequence numbers are returned as read, for the caller to check.
std::optional<std::vector<MeasuredReading>> ReadMeasuredFile(std::string_view path);

// One line of the comparison result: a patch whose two readings differ.
struct ComparisonRecord {
  int number = 0;
  XyzColor first;
  XyzColor second;
  float difference = 0.0f;
};

// Writes the line "number X Y Z X Y Z difference" of one record into `text`.
void AppendComparisonLine(std::string& text, const ComparisonRecord& record);

// The records of a comparison result file up to its end or its first malformed line; none
// when the file is missing.
std::vector<ComparisonRecord> ReadComparisonResult(std::string_view path);

// printf into a string of whatever length the values need.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace image
