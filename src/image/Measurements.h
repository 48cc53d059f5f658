#pragma once
// Checking and merging the two measurements of the printed chart: the readings of each patch
// are compared as CIE Lab (D50), the patches that differ by 2.0 or more are listed in the
// comparison result file for measuring again, and readings that agree are averaged into one
// IT8.7/3 measurement file.

#include <string>
#include <string_view>
#include <vector>

#include "image/MeasuredFiles.h"

namespace image {

struct LabColor {
  float l = 0.0f;
  float a = 0.0f;
  float b = 0.0f;
};

inline constexpr char kSampleIndexName[] = "iso873.idx";
inline constexpr char kComparisonResultName[] = "Measure.txt";

// The patch index and the comparison result both live in the colour folder: the system writes
// its own data files there anyway, and the comparison and the page that lists its result both
// know the folder, whatever the current directory is.
std::string SampleIndexPath(std::string_view colourFolder);
std::string ComparisonResultPath(std::string_view colourFolder);

// CIE XYZ (white Y = 100) to L*a*b* with the D50 white (96.42, 100.0, 82.49), in 32-bit floats.
LabColor XyzToLabD50(const XyzColor& xyz);

// Compares the two measured files patch by patch and writes one result line for every patch
// whose readings differ by a colour difference of 2.0 or more. 1 when none does, 0 when some
// do, -1 when the index or a measured file is missing, short, malformed or out of sequence, or
// the result file cannot be written (nothing is written then). No memory for the records shows
// "Memory error!" and gives -1; every other failure is left to the caller to report.
int CompareMeasurements(std::string_view indexPath, std::string_view firstPath,
                        std::string_view secondPath, std::string_view resultPath);

// Writes the IT8.7/3 file of the averaged readings. False, with nothing written, when an input
// is missing, short or malformed, the index names a patch number outside 1 to 928, or the
// output cannot be created; no memory for the records shows "OnMerge Memory Error!".
bool MergeMeasurements(std::string_view indexPath, std::string_view firstPath,
                       std::string_view secondPath, std::string_view outputPath);

// Columns (counted from 1) where a check-list line shows the first and the second reading and
// the difference; the number starts the line.
inline constexpr std::size_t kFirstReadingColumn = 7;
inline constexpr std::size_t kSecondReadingColumn = 29;
inline constexpr std::size_t kDifferenceColumn = 52;

// One line of the check list: the number, the first reading from column 7, the second from
// column 29 (both as "%3.2f %3.2f %3.2f") and the difference from column 52. A part too long
// to end before its next column is followed by one space, so that the numbers never run
// together.
std::string FormatCheckListLine(const ComparisonRecord& record);

// The check-list lines of a comparison result file, ready to show.
std::vector<std::string> ReadCheckList(std::string_view resultPath);

}  // namespace image
