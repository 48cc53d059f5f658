#pragma once
// The 928 patches of the printer chart picked by their ink values from any CGATS or IT8 file
// that measures them (characterisation data sets such as FOGRA's among them), and written as
// the IT8.7/3 file the printer model reads or as the measured file of the check and the merge.

#include <string>
#include <vector>

#include "image/MeasuredFiles.h"

namespace image {

struct ChartMeasurements {
  std::vector<XyzColor> patches;  // the chart's patches in chart order, when all are measured
  std::string problem;            // else what is wrong, naming the file
  bool inkFields = false;         // whether the file has the four ink fields
};

// Reads the fields CMYK_C, CMYK_M, CMYK_Y, CMYK_K (percent) and XYZ_X, XYZ_Y, XYZ_Z, or LAB_L,
// LAB_A, LAB_B (converted with the D50 white), of every data row; the first row of an ink
// combination is the one used.
ChartMeasurements ReadChartMeasurements(const std::string& path);

// The IT8.7/3 file of the patches: fields CMYK_C .. CMYK_K and XYZ_X .. XYZ_Z, samples 1 to 928.
bool WriteChartPatchFile(const std::vector<XyzColor>& patches, const std::string& descriptor,
                         const std::string& it8Path);

// The measured file: one line "number X Y Z" a patch.
bool WriteMeasuredFile(const std::vector<XyzColor>& patches, const std::string& path);

}  // namespace image
