/*
 * Turns two sets of 928 XYZ readings into either a list of the patches that disagree or one
 * averaged measurement file. The comparison and the merge follow the same path: allocate the patch
 * records, read the index, read both measured files, then build the whole output as a string and
 * replace the target file at the end, so a bad input leaves the old output untouched. The
 * comparison enforces the sequence numbers, while the merge relies on that check having been made
 * before it runs. The check list is made from the saved result file, not from the records in
 * memory.
 */
#include "image/Measurements.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/MemoryBlock.h"
#include "platform/Path.h"
#include "platform/ReplacingFile.h"

namespace image {
namespace {

// The working record of one patch in the comparison and the merge.
struct MeasuredPatch {
  // Eight bytes: up to 7 characters and a terminator, which comes from the zero-filled block
  // because StoreName does not write one.
  char name[kPatchNameLength + 1];
  XyzColor first;
  XyzColor second;
};

constexpr XyzColor kD50White{96.42f, 100.0f, 82.49f};
// The limit is inclusive: a difference of exactly 2.0 is listed.
constexpr double kListedDifference = 2.0;

// The 928 records in a zero-filled movable block, locked while the block lives.
class PatchRecords {
 public:
  PatchRecords()
      : block_(platform::MemoryBlock::Allocate(kMeasuredPatchCount * sizeof(MeasuredPatch))),
        records_(static_cast<MeasuredPatch*>(block_.Lock())) {}
  // False when the block could not be locked; both users test this before touching a record.
  explicit operator bool() const { return records_ != nullptr; }
  // Takes a zero-based index without a range check, so patch number n must be passed as n - 1 and
  // be known to lie in 1 to 928.
  MeasuredPatch& operator[](int i) { return records_[i]; }

 private:
  // Must stay declared before records_: members are initialised in declaration order, and the
  // pointer comes from locking this block.
  platform::MemoryBlock block_;
  MeasuredPatch* records_;
};

void StoreName(MeasuredPatch& record, const std::string& name) {
  // The index reader keeps names within the field, and the block is zero-filled.
  std::memcpy(record.name, name.data(), name.size());
}

// Cube root for normal ratios, a straight line for very dark ones. The two branches meet at about
// 0.2069 for t = 0.008856, so there is no jump there, and a negative t takes the line and never
// reaches pow.
float LabFunction(float t) {
  return t > 0.008856 ? std::pow(t, 0.33333334f) : 7.787f * t + 0.13793103f;
}

// Straight-line distance in Lab: differences of 1, 2 and 2 in the three coordinates give sqrt(1 +
// 4 + 4) = 3.
float Difference(const XyzColor& first, const XyzColor& second) {
  const LabColor a = XyzToLabD50(first);
  const LabColor b = XyzToLabD50(second);
  const float dl = a.l - b.l;
  const float da = a.a - b.a;
  const float db = a.b - b.b;
  return std::sqrt(dl * dl + da * da + db * db);
}

// The readings of a measured file; with `checkSequence`, line i must carry the number i + 1.
std::optional<std::vector<MeasuredReading>> ReadReadings(std::string_view path,
                                                         bool checkSequence) {
  std::optional<std::vector<MeasuredReading>> readings = ReadMeasuredFile(path);
  // A successful read holds exactly 928 readings, so the loop below can index without checking the
  // size.
  if (readings && checkSequence) {
    for (int i = 0; i < kMeasuredPatchCount; ++i) {
      if ((*readings)[static_cast<std::size_t>(i)].number != i + 1) return std::nullopt;
    }
  }
  return readings;
}

// The 928 sets and five fields announced here must match the lines MergeMeasurements appends; the
// count holds because the index reader returns 928 entries or nothing.
constexpr char kMergedHeader[] =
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

// Pads the line so that the next part starts at the column (counted from 1); a line that is
// already too long gets one space.
void PadToColumn(std::string& line, std::size_t column) {
  // Column 7 means six characters come before it, so "12" is filled up with four spaces.
  if (line.size() <= column - 1) {
    line.resize(column - 1, ' ');
  } else {
    line += ' ';
  }
}

}  // namespace

std::string SampleIndexPath(std::string_view colourFolder) {
  return platform::JoinPath(colourFolder, kSampleIndexName);
}

std::string ComparisonResultPath(std::string_view colourFolder) {
  return platform::JoinPath(colourFolder, kComparisonResultName);
}

LabColor XyzToLabD50(const XyzColor& xyz) {
  // The white itself has three ratios of 1, which gives L = 116 - 16 = 100 and a = b = 0.
  const float fx = LabFunction(xyz.x / kD50White.x);
  const float fy = LabFunction(xyz.y / kD50White.y);
  const float fz = LabFunction(xyz.z / kD50White.z);
  return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

int CompareMeasurements(std::string_view indexPath, std::string_view firstPath,
                        std::string_view secondPath, std::string_view resultPath) {
  PatchRecords records;
  if (!records) {
    platform::ShowMessage("Memory error!", platform::Icon::kNone, platform::Buttons::kOk);
    return -1;
  }
  const std::optional<std::vector<SampleIndexEntry>> index = ReadSampleIndex(indexPath);
  if (!index) return -1;
  for (int i = 0; i < kMeasuredPatchCount; ++i) {
    StoreName(records[i], (*index)[static_cast<std::size_t>(i)].name);
  }
  // With the sequence checked in both files, position i is patch i + 1 in each, so the two
  // readings paired below belong to the same patch.
  const std::optional<std::vector<MeasuredReading>> first = ReadReadings(firstPath, true);
  if (!first) return -1;
  const std::optional<std::vector<MeasuredReading>> second = ReadReadings(secondPath, true);
  if (!second) return -1;
  for (int i = 0; i < kMeasuredPatchCount; ++i) {
    records[i].first = (*first)[static_cast<std::size_t>(i)].xyz;
    records[i].second = (*second)[static_cast<std::size_t>(i)].xyz;
  }

  std::string text;
  int count = 0;
  for (int i = 0; i < kMeasuredPatchCount; ++i) {
    const float difference = Difference(records[i].first, records[i].second);
    if (difference >= kListedDifference) {
      ++count;
      AppendComparisonLine(text, {i + 1, records[i].first, records[i].second, difference});
    }
  }
  // The file is replaced even when no patch is listed, so an empty result overwrites the list of
  // an earlier comparison.
  if (!platform::ReplaceFileWith(resultPath, text)) return -1;
  return count == 0 ? 1 : 0;
}

bool MergeMeasurements(std::string_view indexPath, std::string_view firstPath,
                       std::string_view secondPath, std::string_view outputPath) {
  PatchRecords records;
  if (!records) {
    platform::ShowMessage("OnMerge Memory Error!", platform::Icon::kNone, platform::Buttons::kOk);
    return false;
  }
  const std::optional<std::vector<SampleIndexEntry>> index = ReadSampleIndex(indexPath);
  if (!index) return false;
  // The line order of the index is the order of the merged file; each number picks a record.
  std::vector<int> order;
  for (const SampleIndexEntry& entry : *index) {
    // Checked before the number is used as an index into the records.
    if (entry.number < 1 || entry.number > kMeasuredPatchCount) return false;
    StoreName(records[entry.number - 1], entry.name);
    order.push_back(entry.number);
  }
  // The sequence numbers were checked by the comparison that comes first.
  const std::optional<std::vector<MeasuredReading>> first = ReadReadings(firstPath, false);
  if (!first) return false;
  const std::optional<std::vector<MeasuredReading>> second = ReadReadings(secondPath, false);
  if (!second) return false;
  // Reading i belongs to the patch named on index line i, not to patch i + 1: if the first index
  // line has number 5, the first reading goes to records[4].
  for (std::size_t i = 0; i < order.size(); ++i) {
    records[order[i] - 1].first = (*first)[i].xyz;
    records[order[i] - 1].second = (*second)[i].xyz;
  }

  std::string text = kMergedHeader;
  for (const int number : order) {
    const MeasuredPatch& record = records[number - 1];
    // The name in quotes, right-aligned as before: a CGATS reader takes 0A01 unquoted for a
    // number and a name.
    const std::string name = '"' + std::string(record.name) + '"';
    // The output follows the index order again, with the mean of both readings: 10.00 and 10.50
    // give 10.25. A four-character name fills the six-character field with its quotes; a longer
    // one pushes the rest of the line right.
    text += FormatText("%3d  %6s  %3.2f  %3.2f  %3.2f\n", number, name.c_str(),
                       (record.first.x + record.second.x) / 2.0f,
                       (record.first.y + record.second.y) / 2.0f,
                       (record.first.z + record.second.z) / 2.0f);
  }
  text += "END_DATA\n";
  return platform::ReplaceFileWith(outputPath, text);
}

std::string FormatCheckListLine(const ComparisonRecord& record) {
  std::string line = FormatText("%d", record.number);
  // Padding counts from the start of the whole line, so the parts must be appended in this order.
  PadToColumn(line, kFirstReadingColumn);
  line += FormatText("%3.2f %3.2f %3.2f", record.first.x, record.first.y, record.first.z);
  PadToColumn(line, kSecondReadingColumn);
  line += FormatText("%3.2f %3.2f %3.2f", record.second.x, record.second.y, record.second.z);
  PadToColumn(line, kDifferenceColumn);
  line += FormatText("%3.2f", record.difference);
  return line;
}

std::vector<std::string> ReadCheckList(std::string_view resultPath) {
  std::vector<std::string> lines;
  // A missing result file and one without records both give an empty list.
  for (const ComparisonRecord& record : ReadComparisonResult(resultPath)) {
    lines.push_back(FormatCheckListLine(record));
  }
  return lines;
}

}  // namespace image
