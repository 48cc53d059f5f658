#pragma once
// Input (scanner) profiles from the scan of an IT8.7 target: the scanned patch colours are
// paired with the target's reference XYZ, a piecewise model from RGB to XYZ is fitted (seven
// coefficients per channel for each of the target's 12 rows, chosen by the darkness of the
// colour), sampled on a 65 x 65 x 65 grid and written as an 8-bit RGB to Lab table profile.

#include <cstdint>
#include <string>
#include <string_view>

#include "create/CreateProfile.h"
#include "icc/IccProfile.h"
#include "platform/MemoryBlock.h"

namespace create {

// Messages and progress texts of the input profile creation.

class CCreateInputProf : public CCreateProfile {
 public:
  static constexpr int kRows = 12;
  static constexpr int kColumns = 22;
  static constexpr int kGreys = 22;
  static constexpr int kFeatures = 7;
  static constexpr int kGridPoints = 65;
  static constexpr std::size_t kGridBytes = 65 * 65 * 65 * 3;  // 823875
  // The grey and the six hue patches of each row that the fit reads.
  static constexpr int kFirstFitColumn = 12;
  static constexpr int kKeyColumn = 15;
  // A row whose key lies less than this above a colour's darkest channel serves it instead.
  static constexpr float kRowKeyMargin = 5.0f;

  CCreateInputProf() = default;
  CCreateInputProf(const CCreateInputProf&) = delete;
  CCreateInputProf& operator=(const CCreateInputProf&) = delete;
  virtual ~CCreateInputProf() = default;

  // The seven features of a colour (channels 0 to 255).
  static void Features(float r, float g, float b, float (&features)[kFeatures]);

  // The determinant of a 7 x 7 matrix by elimination on it: the pivot of each column is the
  // row at or below the diagonal with the greatest value (the upper row on ties), and a zero
  // pivot gives 0.
  static double Determinant(double (&m)[kFeatures][kFeatures]);

  // Loads and averages the scan; the kind follows bit 0 (transparency) of the profile's
  // device attributes. Message 2193 and false when it cannot be read.
  bool ReadScan(std::string_view targetPath, const icc::IccProfile& profile);
  // Reads "Tran45.REF" (IT8.7/1) or "Refl57.REF" (IT8.7/2) from the colour folder, by the same
  // attribute. False after the reader's own messages when the file is missing or misshapen.
  bool ReadReference(std::string_view colourFolder, const icc::IccProfile& profile);
  // Fits every row's coefficients; false when no row has a solution.
  bool Fit();
  // The row that serves a colour whose darkest channel is f3.
  int ChooseRow(float f3) const;
  // Lab of an RGB colour through the fitted model, relative to whitePoint.
  void Evaluate(float r, float g, float b, float (&lab)[3]) const;
  // Sets the D50 white, fits and samples the grid. False with message 2194 when no row has a
  // solution (rather than a profile of zeros), false without a message when the grid cannot be
  // allocated.
  bool BuildGrid();
  // Description, header illuminant, 'wtpt', 'bkpt', 'A2B0', 'B2A0' and 'cprt'. Message 2194
  // and false when one of them (but 'cprt') cannot be set.
  bool AddTags(icc::IccProfile& profile);

  platform::MemoryBlock forwardGrid;             // kGridBytes, RGB to Lab
  platform::MemoryBlock* reverseGrid = nullptr;  // the forward grid itself
  std::uint8_t forwardInputCurves[3][256] = {};
  std::uint8_t forwardOutputCurves[3][256] = {};
  std::uint8_t reverseInputCurves[3][256] = {};
  std::uint8_t reverseOutputCurves[3][256] = {};
  float forwardMatrix[9] = {};
  float reverseMatrix[9] = {};
  float coefficients[kRows][3][kFeatures] = {};  // per row: X, Y, Z
  float rowKeys[kRows] = {};
  float greyXyz[kGreys][3] = {};
  std::uint8_t greyRgb[kGreys][3] = {};
  std::uint8_t chromaticRgb[kRows][kColumns][3] = {};
  float chromaticXyz[kRows][kColumns][3] = {};
  std::uint8_t whiteRgb[3] = {};
  std::uint8_t blackRgb[3] = {};
};

enum class InputProfileStatus {
  kReady,        // the tags are set; the save page comes next
  kScanFailed,   // message 2193; the scanned-target page stays open
  kNoReference,  // the reference file could not be read (its reader's messages)
  kNoGrid,       // no memory for the grid (no message), or no row had a solution (2194)
  kTagsFailed,   // message 2194
};

// Next on the scanned-target page: the scan, the reference data, the fit, the grid and the tags
// of the profile under creation, whose header information is already set; `precise` fits the
// precise model (PreciseScanner.h) in place of the row model.
InputProfileStatus CreateInputProfile(std::string_view targetPath, std::string_view colourFolder,
                                      icc::IccProfile& profile, bool precise = false);

}  // namespace create
