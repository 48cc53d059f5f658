/*
 * Builds a scanner profile in a fixed sequence that CreateInputProfile drives: scan, reference
 * values, fit, sampled grid, tags. ReadScan and ReadReference fill arrays that share row and
 * column indices, so a patch's RGB and its XYZ meet by position alone. Fit turns each row's pairs
 * into coefficients and a darkness key, ChooseRow picks a row by that key, and Evaluate applies it
 * to a colour. BuildGrid samples Evaluate into forwardGrid, which AddTags then writes to the
 * profile. With the precise option, the work after the two readers goes to AddPreciseInputTags
 * instead.
 */
#include "create/InputProfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "create/PreciseScanner.h"
#include "image/TargetScanImage.h"
#include "measure/ReferenceData.h"
#include "platform/Exception.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "platform/ProgressWindow.h"
#include "resources/StringTable.h"

namespace create {
namespace {

// Patches are numbered from 0 as chromatic, white, greys, black: 0 to 263, 264, 265 to 286 and
// 287. Both readers cut their lists by these indices.
constexpr int kPatchCount = image::CTargetScanImage::kPatchCount;
constexpr int kChromaticCount = CCreateInputProf::kRows * CCreateInputProf::kColumns;  // 264
constexpr int kWhitePatch = kChromaticCount;                                           // set 265
constexpr int kFirstGreyPatch = kWhitePatch + 1;                                       // set 266
constexpr int kBlackPatch = kPatchCount - 1;                                           // set 288
constexpr float kD50[3] = {96.42f, 100.0f, 82.49f};
constexpr int kN = CCreateInputProf::kFeatures;

// This one bit decides both the target layout that ReadScan looks for and the reference file that
// ReadReference opens.
bool IsTransparency(const icc::IccProfile& profile) {
  return (profile.GetDeviceAttributes() & 1u) != 0;
}

// NaN goes to the lower limit, so that every value has a defined byte.
float Limit(float v, float low, float high) {
  if (!(v >= low)) return low;
  return v > high ? high : v;
}

// The fraction is dropped, not rounded: 128.9 becomes 128. Clamping comes first because converting
// a value outside the byte's range would be undefined.
std::uint8_t TruncateToByte(long double v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0L, 255.0L));
}

// The progress window stays open while the object lives.
class Progress {
 public:
  Progress(int textId, std::uint16_t maximum)
      : window_(platform::LoadText(textId), 0, maximum, 0, 10) {
    window_.Create();
  }
  void SetPosition(std::uint16_t position) { window_.SetPosition(position); }

 private:
  platform::ProgressWindow window_;
};

}  // namespace

// Overwrites m, so a caller that needs the matrix again must pass a copy, as Fit does.
double CCreateInputProf::Determinant(double (&m)[kN][kN]) {
  double sign = 1.0;
  for (int col = 0; col < kN; ++col) {
    int pivot = col;
    for (int row = col + 1; row < kN; ++row) {
      if (m[row][col] > m[pivot][col]) pivot = row;
    }
    if (m[pivot][col] == 0.0) return 0.0;
    if (pivot != col) {
      std::swap(m[pivot], m[col]);
      sign = -sign;
    }
    for (int row = col + 1; row < kN; ++row) {
      const double factor = m[row][col] / m[col][col];
      for (int k = col; k < kN; ++k) m[row][k] -= factor * m[col][k];
    }
  }
  // m is now upper triangular, so its determinant is the product of the diagonal, negated once for
  // each row swap: 2, 3 and five ones after a single swap give -6.
  double det = sign;
  for (int i = 0; i < kN; ++i) det *= m[i][i];
  return det;
}

// Splits a colour into its grey part f[3], the excess of a single strongest channel (f[0] to f[2])
// and the shortfall of a single weakest one (f[4] to f[6]). At most one feature in each group of
// three is above zero. RGB 200, 120, 50 gives f[0] = 80, f[3] = 50 and f[6] = 70, the rest 0: 80 +
// 70 + 50 is red again, 70 + 50 green and 50 blue.
void CCreateInputProf::Features(float r, float g, float b, float (&f)[kFeatures]) {
  f[0] = std::max(r - std::max(g, b), 0.0f);
  f[1] = std::max(g - std::max(r, b), 0.0f);
  f[2] = std::max(b - std::max(r, g), 0.0f);
  f[3] = std::min({r, g, b});
  f[4] = std::max(std::min(g, b) - r, 0.0f);
  f[5] = std::max(std::min(r, b) - g, 0.0f);
  f[6] = std::max(std::min(r, g) - b, 0.0f);
}

bool CCreateInputProf::ReadScan(std::string_view targetPath, const icc::IccProfile& profile) {
  const bool reflective = !IsTransparency(profile);
  image::CTargetScanImage scan(reflective);
  int loaded = 0;
  // Cleared so that a failure without a system error is not explained by a code left from an
  // earlier call.
  errno = 0;
  try {
    loaded = scan.Load(targetPath);
  } catch (const platform::FileException& error) {
    errno = error.Error();
    loaded = 0;
  }
  // The reason goes below the system's text: the file, and what is wrong with it.
  const std::string where(targetPath);
  if (loaded != 1) {
    const int error = errno;
    platform::ShowMessageWithDetail(resources::kUnsupportedImage,
                                    where.empty() ? std::string("no scanned target file was given")
                                    : error != 0  ? where + ": " + std::strerror(error)
                                                  : where + ": the image cannot be read as a scan");
    return false;
  }
  Progress progress(resources::kLoadingReferenceText, kPatchCount - 1);
  const image::PatchValue* values = nullptr;
  if (scan.ExtractPatches() == 1 && scan.GetPatchCount() == kPatchCount) {
    values = scan.GetPatchValues();
  }
  if (values == nullptr) {
    platform::ShowMessageWithDetail(
        resources::kUnsupportedImage,
        where + (reflective ? ": the 288 patches of a reflective (IT8.7/2) target are not in this "
                              "scan; a slide needs the media type Transparency on the header page"
                            : ": the 288 patches of a transparency (IT8.7/1) target are not in "
                              "this scan; a print needs the media type Reflective on the header "
                              "page"));
    return false;
  }
  auto copy = [](const image::PatchValue& from, std::uint8_t(&to)[3]) {
    to[0] = from.red;
    to[1] = from.green;
    to[2] = from.blue;
  };
  // Patches run along the rows: patch 25 goes to row 1, column 3, since 25 / 22 is 1 with 3 left
  // over.
  for (int i = 0; i < kChromaticCount; ++i)
    copy(values[i], chromaticRgb[i / kColumns][i % kColumns]);
  progress.SetPosition(kChromaticCount);
  copy(values[kWhitePatch], whiteRgb);
  progress.SetPosition(kWhitePatch + 1);
  for (int i = 0; i < kGreys; ++i) copy(values[kFirstGreyPatch + i], greyRgb[i]);
  progress.SetPosition(kBlackPatch);
  copy(values[kBlackPatch], blackRgb);
  progress.SetPosition(kPatchCount);
  return true;
}

bool CCreateInputProf::ReadReference(std::string_view colourFolder,
                                     const icc::IccProfile& profile) {
  const measure::ReferenceKind kind = IsTransparency(profile) ? measure::ReferenceKind::kTransparent
                                                              : measure::ReferenceKind::kReflective;
  // The list must hold its patches in the order of the scan, because the indices below are all
  // that links a scanned colour to its XYZ.
  const std::optional<measure::ReferencePatches> patches = measure::ReadReferenceData(
      platform::JoinPath(colourFolder, measure::ReferenceFileName(kind)), kind);
  if (!patches) return false;
  auto copy = [](const measure::ReferenceXyz& from, float(&to)[3]) {
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
  };
  for (int i = 0; i < kChromaticCount; ++i) {
    copy((*patches)[i], chromaticXyz[i / kColumns][i % kColumns]);
  }
  copy((*patches)[kWhitePatch], mediaWhite);
  for (int i = 0; i < kGreys; ++i) copy((*patches)[kFirstGreyPatch + i], greyXyz[i]);
  copy((*patches)[kBlackPatch], mediaBlack);
  return true;
}

// Each row gives seven equations, from columns 12 to 18, for the seven coefficients of a channel.
bool CCreateInputProf::Fit() {
  bool solved[kRows] = {};
  for (int row = 0; row < kRows; ++row) {
    double a[kN][kN];
    for (int k = 0; k < kN; ++k) {
      const std::uint8_t* rgb = chromaticRgb[row][kFirstFitColumn + k];
      float f[kN];
      Features(rgb[0], rgb[1], rgb[2], f);
      for (int j = 0; j < kN; ++j) a[k][j] = f[j];
    }
    const std::uint8_t* key = chromaticRgb[row][kKeyColumn];
    // The darkest channel of the key patch is the same measure as f[3], so ChooseRow can compare
    // the two directly. It is set even for a row without a solution, since such a row can still be
    // chosen.
    rowKeys[row] = std::min({key[0], key[1], key[2]});

    double copy[kN][kN];
    std::memcpy(copy, a, sizeof a);
    // Determinant destroys its argument, so a stays intact and copy is refilled before each call.
    const double d = Determinant(copy);
    std::fill_n(&coefficients[row][0][0], 3 * kN, 0.0f);
    // Cramer's rule divides by d. The row keeps its zeros until the last loop fills it.
    if (d == 0.0) continue;
    solved[row] = true;
    // Cramer's rule: column j replaced by the seven reference values of the channel.
    for (int channel = 0; channel < 3; ++channel) {
      for (int j = 0; j < kN; ++j) {
        std::memcpy(copy, a, sizeof a);
        for (int k = 0; k < kN; ++k) copy[k][j] = chromaticXyz[row][kFirstFitColumn + k][channel];
        coefficients[row][channel][j] = static_cast<float>(Determinant(copy) / d);
      }
    }
  }

  const int first = static_cast<int>(std::find(solved, solved + kRows, true) - solved);
  if (first == kRows) return false;
  // A row without a solution of its own takes the coefficients of the nearest solved row above
  // it (the first solved row for the rows before it). Leaving a middle row at zero would turn
  // every colour of its band black.
  int source = first;
  // With only rows 2 and 5 solved, rows 0 to 4 use the coefficients of row 2 and rows 6 to 11
  // those of row 5.
  for (int row = 0; row < kRows; ++row) {
    if (solved[row]) {
      source = row;
    } else {
      std::memcpy(coefficients[row], coefficients[source], sizeof coefficients[row]);
    }
  }
  return true;
}

// Expects keys that fall from row to row. It takes the first row whose key is not above f3, or the
// last row if there is none, and then may step back by one. With keys 200, 180 and 150, an f3 of
// 177 lands on row 2 and moves to row 1, because 180 - 177 is below 5; an f3 of 170 stays on row
// 2.
int CCreateInputProf::ChooseRow(float f3) const {
  int row = kRows - 1;
  for (int k = 0; k < kRows; ++k) {
    if (!(rowKeys[k] > f3)) {
      row = k;
      break;
    }
  }
  if (row > 0 && rowKeys[row - 1] - f3 < kRowKeyMargin) --row;
  return row;
}

void CCreateInputProf::Evaluate(float r, float g, float b, float (&lab)[3]) const {
  float f[kFeatures];
  Features(r, g, b, f);
  const int row = ChooseRow(f[3]);
  float xyz[3];
  for (int channel = 0; channel < 3; ++channel) {
    double sum = 0.0;
    for (int j = 0; j < kFeatures; ++j) {
      sum += static_cast<double>(f[j]) * coefficients[row][channel][j];
    }
    xyz[channel] = static_cast<float>(sum);
  }
  XYZToLab(xyz, lab);
}

bool CCreateInputProf::BuildGrid() {
  // Evaluate gives Lab relative to this white, so it is set before the first node is sampled.
  std::copy_n(kD50, 3, whitePoint);
  if (!Fit()) {
    platform::ShowMessage(resources::kCreateInputProfileFailed);
    return false;
  }
  Progress progress(resources::kCreatingProfileText, kGridPoints * kGridPoints);
  forwardGrid = platform::MemoryBlock::Allocate(kGridBytes);
  auto* grid = static_cast<std::uint8_t*>(forwardGrid.Lock());
  if (grid == nullptr) {
    forwardGrid.Free();
    return false;
  }
  // Red varies slowest and blue fastest, so node (i, j, k) starts at byte 3 * (4225 * i + 65 * j +
  // k).
  std::size_t at = 0;
  for (int i = 0; i < kGridPoints; ++i) {
    // Nodes are 4 apart. The last would be 256 and is held at 255, so the final step is 3.
    const float r = static_cast<float>(std::min(4 * i, 255));
    for (int j = 0; j < kGridPoints; ++j) {
      const float g = static_cast<float>(std::min(4 * j, 255));
      for (int k = 0; k < kGridPoints; ++k) {
        float lab[3];
        Evaluate(r, g, static_cast<float>(std::min(4 * k, 255)), lab);
        // 2.55 as a double lies just below 2.55, so L 100 is stored as 254.
        grid[at++] = TruncateToByte(static_cast<long double>(Limit(lab[0], 0.0f, 100.0f)) * 2.55);
        // The shift by 128 puts -128 at 0, neutral at 128 and 127 at 255.
        grid[at++] = TruncateToByte(Limit(lab[1], -128.0f, 127.0f) + 128.0L);
        grid[at++] = TruncateToByte(Limit(lab[2], -128.0f, 127.0f) + 128.0L);
      }
      progress.SetPosition(static_cast<std::uint16_t>(i * kGridPoints + j + 1));
    }
  }
  forwardGrid.Unlock();
  // Points into this same object, so forwardGrid owns the memory for both. A member-wise copy
  // would still point at its source, which the deleted copy operations rule out.
  reverseGrid = &forwardGrid;

  for (int c = 0; c < 3; ++c) {
    for (int e = 0; e < 256; ++e) {
      const auto v = static_cast<std::uint8_t>(e);
      forwardInputCurves[c][e] = forwardOutputCurves[c][e] = v;
      reverseInputCurves[c][e] = reverseOutputCurves[c][e] = v;
    }
  }
  // Entries 0, 4 and 8 are the diagonal, so this is the identity; like the straight curves above,
  // it changes no value.
  for (int e = 0; e < 9; ++e) forwardMatrix[e] = reverseMatrix[e] = (e % 4 == 0) ? 1.0f : 0.0f;
  return true;
}

bool CCreateInputProf::AddTags(icc::IccProfile& profile) {
  const std::string description = platform::LoadText(resources::kInputProfileDescription);
  const std::string notice = platform::LoadText(resources::kInputProfileCopyright);
  auto* grid = static_cast<const std::uint8_t*>(forwardGrid.Lock());
  // reverseGrid is set once BuildGrid has its memory, so a call without a built grid fails here.
  // The first failure makes the later steps fall through, but nothing here takes back tags already
  // added.
  bool ok = !description.empty() && !notice.empty() && grid != nullptr && reverseGrid != nullptr;
  ok = ok && profile.SetDescription(static_cast<std::uint32_t>(description.size() + 1),
                                    description.c_str()) == icc::kOk;
  if (ok) {
    // XYZ is held with white Y at 100 and written with it at 1: 96.42 becomes 0.9642.
    profile.SetHeaderIlluminant(whitePoint[0] / 100, whitePoint[1] / 100, whitePoint[2] / 100);
  }
  ok = ok && profile.AddXyz(icc::MakeSignature("wtpt"), mediaWhite[0] / 100, mediaWhite[1] / 100,
                            mediaWhite[2] / 100) == icc::kOk;
  ok = ok && profile.AddXyz(icc::MakeSignature("bkpt"), mediaBlack[0] / 100, mediaBlack[1] / 100,
                            mediaBlack[2] / 100) == icc::kOk;
  ok = ok &&
       profile.AddTable(icc::MakeSignature("A2B0"), true, forwardMatrix, 3, 256, 3, 256,
                        kGridPoints, forwardInputCurves, forwardOutputCurves, grid) == icc::kOk;
  ok = ok &&
       profile.AddTable(icc::MakeSignature("B2A0"), true, reverseMatrix, 3, 256, 3, 256,
                        kGridPoints, reverseInputCurves, reverseOutputCurves, grid) == icc::kOk;
  // Reached on failure too, so the lock is given back before either return.
  forwardGrid.Unlock();
  if (!ok) {
    platform::ShowMessage(resources::kCreateInputProfileFailed);
    return false;
  }
  // A notice that cannot be added is not reported.
  static_cast<void>(profile.AddText(icc::MakeSignature("cprt"),
                                    static_cast<std::uint32_t>(notice.size() + 1), notice.c_str()));
  return true;
}

// Both readers take the profile as const, so a bad scan or missing reference leaves it unchanged.
// They come first because either model is fitted to the arrays they fill.
InputProfileStatus CreateInputProfile(std::string_view targetPath, std::string_view colourFolder,
                                      icc::IccProfile& profile, bool precise) {
  CCreateInputProf creation;
  if (!creation.ReadScan(targetPath, profile)) return InputProfileStatus::kScanFailed;
  if (!creation.ReadReference(colourFolder, profile)) return InputProfileStatus::kNoReference;
  if (precise) {
    return AddPreciseInputTags(creation, profile) ? InputProfileStatus::kReady
                                                  : InputProfileStatus::kTagsFailed;
  }
  if (!creation.BuildGrid()) return InputProfileStatus::kNoGrid;
  if (!creation.AddTags(profile)) return InputProfileStatus::kTagsFailed;
  return InputProfileStatus::kReady;
}

}  // namespace create
