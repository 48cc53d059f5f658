// The output profile of a printer: the CMYK-to-Lab table "A2B0" (33^4 nodes) from the forward
// model and the Lab-to-CMYK table "B2A0" (65^3 nodes) from the gamut-clipped inverse model with
// black generation and under-colour removal, both 8-bit tables with identity curves and matrix.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "icc/IccResult.h"
#include "icc/IccSignature.h"
#include "output/BlackGeneration.h"
#include "output/Gamut.h"
#include "output/ParallelRows.h"
#include "output/ProfileNotice.h"
#include "output/PrintDCR.h"
#include "platform/FrontEnd.h"
#include "platform/ProgressWindow.h"
#include "resources/StringTable.h"

namespace output {
namespace {

constexpr int kA2bGridPoints = 33;
constexpr int kB2aGridPoints = 65;
constexpr std::size_t kA2bTableSize = std::size_t{33} * 33 * 33 * 33 * 3;
constexpr std::size_t kB2aTableSize = std::size_t{65} * 65 * 65 * 4;
constexpr int kGamutGridPoints = 33;
constexpr std::size_t kGamutTagSize = std::size_t{33} * 33 * 33;

// trunc(value) limited to 0..255; NaN gives 0.
std::uint8_t Byte(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 255.0) return 255;
  return static_cast<std::uint8_t>(value);
}

// A percentage as an ink byte: 50 % gives 127.
std::uint8_t InkByte(float percent) {
  return Byte(static_cast<double>(percent) * 2.55 + 0.5);
}

// Within [lowest, highest]; NaN gives lowest.
float Limit(float value, float lowest, float highest) {
  if (!(value > lowest)) return lowest;
  return std::min(value, highest);
}

// The device level of a grid index: 0, 8, ..., 248, then 255 for the last node.
float A2bLevel(int index) {
  return static_cast<float>(std::min(8 * index, 255));
}

// The a* or b* of a grid index: -128, -124, ..., 124, then 127 for the last node.
float B2aAxis(int index) {
  return index == kB2aGridPoints - 1 ? 127.0f : static_cast<float>(4 * index - 128);
}

// The gamut tag's grid over Lab bytes: 0 for a colour the printer reaches (its lightness within
// the printer's range, its chroma within the gamut table's), 255 for one it does not.
void BuildGamutTag(const GamutInfo& gamut, std::uint8_t* table) {
  std::uint8_t* node = table;
  for (int iL = 0; iL < kGamutGridPoints; ++iL) {
    for (int ia = 0; ia < kGamutGridPoints; ++ia) {
      for (int ib = 0; ib < kGamutGridPoints; ++ib) {
        const float byte = 255.0f / (kGamutGridPoints - 1);
        const LabColor lab{iL * byte * 100.0f / 255.0f, ia * byte - 128.0f, ib * byte - 128.0f};
        LchColor lch;
        CDCR::LabToLch(lab, lch);
        const int row = static_cast<int>(Limit(lch.l, 0.0f, GamutInfo::kRows - 1));
        const int column = static_cast<int>(Limit(lch.h, 0.0f, GamutInfo::kHues - 1));
        const bool inside = lab.l >= gamut.minLightness && lab.l <= gamut.maxLightness &&
                            lch.c <= gamut.chroma[row * GamutInfo::kHues + column];
        *node++ = inside ? 0 : 255;
      }
    }
  }
}

void BuildA2b(const CPrintDCR& printer, GamutInfo& gamut, std::uint8_t* table,
              platform::ProgressWindow& progress) {
  // One row a (C, M) pair; the lightness range at black 0 is folded over the rows afterwards.
  constexpr int kRows = kA2bGridPoints * kA2bGridPoints;
  constexpr std::size_t kRowSize = std::size_t{kA2bGridPoints} * kA2bGridPoints * 3;
  std::vector<float> rowMin(kRows, 100.0f), rowMax(kRows, 0.0f);
  const auto row = [&](int r) {
    const int iC = r / kA2bGridPoints, iM = r % kA2bGridPoints;
    std::uint8_t* node = table + r * kRowSize;
    for (int iY = 0; iY < kA2bGridPoints; ++iY) {
      for (int iK = 0; iK < kA2bGridPoints; ++iK) {
        const CmykColor device{A2bLevel(iC), A2bLevel(iM), A2bLevel(iY), A2bLevel(iK)};
        LabColor lab;
        printer.CmykToLab(device, lab);
        if (iK == 0) {
          if (lab.l > rowMax[r]) rowMax[r] = lab.l;
          if (lab.l < rowMin[r]) rowMin[r] = lab.l;
        }
        node[0] = Byte(static_cast<double>(lab.l) * 2.55 + 0.5);
        node[1] = Byte(lab.a + 128.0f);
        node[2] = Byte(lab.b + 128.0f);
        node += 3;
      }
    }
  };
  ForEachRow(kRows, printer.threads, row,
             [&](int r) { progress.SetPosition(static_cast<std::uint16_t>(r + 1)); });
  gamut.minLightness = 100.0f;
  gamut.maxLightness = 0.0f;
  for (int r = 0; r < kRows; ++r) {
    if (rowMax[r] > gamut.maxLightness) gamut.maxLightness = rowMax[r];
    if (rowMin[r] < gamut.minLightness) gamut.minLightness = rowMin[r];
  }
}

// The four bytes of one Lab node: clipped to the gamut table's chroma, separated at black 0,
// black added from the curve and part of the inks removed under it.
void SeparateNode(const CPrintDCR& printer, const std::uint8_t* chroma,
                  const BlackGeneration& black, const UcrSettings& ucr, LabColor lab,
                  std::uint8_t* node) {
  LchColor lch;
  CDCR::LabToLch(lab, lch);
  // The lightness lies within the printer's range and the hue below 360; the limits only
  // keep the lookup inside the table.
  const int row = static_cast<int>(Limit(lch.l, 0.0f, GamutInfo::kRows - 1));
  const int column = static_cast<int>(Limit(lch.h, 0.0f, GamutInfo::kHues - 1));
  const float largest = chroma[row * GamutInfo::kHues + column];
  if (largest < lch.c) lch.c = largest;
  CDCR::LchToLab(lch, lab);

  CmykColor device;
  printer.LabToCmy(lab, device);
  std::uint8_t cyan = InkByte(device.c);
  std::uint8_t magenta = InkByte(device.m);
  std::uint8_t yellow = InkByte(device.y);
  node[3] = static_cast<std::uint8_t>(255 - BlackFromCmy(black, cyan, magenta, yellow));
  ApplyUcr(ucr, cyan, magenta, yellow);
  node[0] = cyan;
  node[1] = magenta;
  node[2] = yellow;
}

void BuildB2a(const CPrintDCR& printer, const GamutInfo& gamut, const BlackGeneration& black,
              const UcrSettings& ucr, std::uint8_t* table, platform::ProgressWindow& progress) {
  constexpr std::size_t kRowSize = std::size_t{65} * 65 * 4;
  constexpr std::size_t kLineSize = std::size_t{65} * 4;
  // Lightness rows beyond the printer's range are limited to the same lightness, so they
  // separate exactly as the row before them: they are copied once the others are done.
  float lightness[kB2aGridPoints];
  bool repeated[kB2aGridPoints];
  for (int iL = 0; iL < kB2aGridPoints; ++iL) {
    float l = std::min(static_cast<float>(4 * iL) / 2.55f, 100.0f);
    l = std::min(l, gamut.maxLightness);
    lightness[iL] = std::max(l, gamut.minLightness);
    repeated[iL] = iL > 0 && lightness[iL] == lightness[iL - 1];
  }
  // One line of work an (L, a) pair.
  const auto line = [&](int n) {
    const int iL = n / kB2aGridPoints, ia = n % kB2aGridPoints;
    if (repeated[iL]) return;
    std::uint8_t* node = table + iL * kRowSize + ia * kLineSize;
    for (int ib = 0; ib < kB2aGridPoints; ++ib) {
      SeparateNode(printer, gamut.chroma, black, ucr,
                   LabColor{lightness[iL], B2aAxis(ia), B2aAxis(ib)}, node + ib * 4);
    }
  };
  ForEachRow(kB2aGridPoints * kB2aGridPoints, printer.threads, line,
             [&](int n) { progress.SetPosition(static_cast<std::uint16_t>(n + 1)); });
  for (int iL = 1; iL < kB2aGridPoints; ++iL) {
    if (repeated[iL]) std::memcpy(table + iL * kRowSize, table + (iL - 1) * kRowSize, kRowSize);
  }
}

}  // namespace

int CPrintDCR::CreateProfile(std::string_view path, icc::IccProfile& profile) {
  if (LoadMeasurements(path) == 0) return 0;

  xyzGamma[0] = 2.7f;
  xyzGamma[1] = 2.65f;
  xyzGamma[2] = 2.5f;
  BlackGeneration black = MakeBlackGeneration(separationSettings);
  const UcrSettings ucr = MakeUcrSettings(separationSettings);
  ComputeBlackCurve(black);

  gamutInfo = std::make_unique<GamutInfo>();
  LabColor lab;
  XyzToLab(samples[15], lab);
  gamutInfo->minLightness = lab.l;
  XyzToLab(samples[0], lab);
  gamutInfo->maxLightness = lab.l;

  PrepareSamples();

  platform::ProgressWindow progress(platform::LoadText(resources::kCalculatingGamutText), 0,
                                    GamutInfo::kTableSize, 0, 100);
  progress.Create();
  if (ComputeGamut(*this, progress) == 0) return 0;

  a2bTable = platform::MemoryBlock::Allocate(kA2bTableSize);
  b2aTable = platform::MemoryBlock::Allocate(kB2aTableSize);
  auto* a2b = static_cast<std::uint8_t*>(a2bTable.Lock());
  auto* b2a = static_cast<std::uint8_t*>(b2aTable.Lock());
  if (a2b == nullptr || b2a == nullptr) {
    platform::ShowMessage(resources::kNoEnoughMemory, platform::Icon::kExclamation,
                          platform::Buttons::kOk);
    return 0;
  }

  progress.Change(platform::LoadText(resources::kCreatingCmykToLabText), 0,
                  kA2bGridPoints * kA2bGridPoints, 0, 20);
  BuildA2b(*this, *gamutInfo, a2b, progress);
  progress.Change(platform::LoadText(resources::kCreatingLabToCmykText), 0,
                  kB2aGridPoints * kB2aGridPoints, 0, 50);
  BuildB2a(*this, *gamutInfo, black, ucr, b2a, progress);

  for (int i = 0; i < 256; ++i) {
    for (auto& curve : labCurves) curve[i] = static_cast<std::uint8_t>(i);
    for (auto& curve : cmykCurves) curve[i] = static_cast<std::uint8_t>(i);
  }
  std::fill(std::begin(matrix), std::end(matrix), 0.0f);
  matrix[0] = matrix[4] = matrix[8] = 1.0f;

  const auto fail = [] {
    platform::ShowMessage(resources::kCreateOutputProfileFailed, platform::Icon::kExclamation,
                          platform::Buttons::kOk);
    return 0;
  };
  if (!SetOutputDescription(profile)) return fail();
  if (profile.AddTable(icc::MakeSignature("A2B0"), true, matrix, 4, 256, 3, 256, kA2bGridPoints,
                       cmykCurves, labCurves, a2b) != icc::kOk) {
    return fail();
  }
  if (profile.AddTable(icc::MakeSignature("B2A0"), true, matrix, 3, 256, 4, 256, kB2aGridPoints,
                       labCurves, cmykCurves, b2a) != icc::kOk) {
    return fail();
  }
  // A version 2 output profile holds a table pair for each rendering intent and a gamut tag;
  // the model has one pair, which the file stores once for all three intents.
  for (const char* intent : {"A2B1", "A2B2"}) {
    if (profile.ShareTag(icc::MakeSignature(intent), icc::MakeSignature("A2B0")) != icc::kOk) {
      return fail();
    }
  }
  for (const char* intent : {"B2A1", "B2A2"}) {
    if (profile.ShareTag(icc::MakeSignature(intent), icc::MakeSignature("B2A0")) != icc::kOk) {
      return fail();
    }
  }
  platform::MemoryBlock gamutBlock = platform::MemoryBlock::Allocate(kGamutTagSize);
  auto* gamutGrid = static_cast<std::uint8_t*>(gamutBlock.Lock());
  if (gamutGrid == nullptr) {
    platform::ShowMessage(resources::kNoEnoughMemory, platform::Icon::kExclamation,
                          platform::Buttons::kOk);
    return 0;
  }
  BuildGamutTag(*gamutInfo, gamutGrid);
  if (profile.AddTable(icc::MakeSignature("gamt"), true, matrix, 3, 256, 1, 256, kGamutGridPoints,
                       labCurves, cmykCurves, gamutGrid) != icc::kOk) {
    return fail();
  }
  // The tables hold the paper as measured (its L* below 100), so the white they are relative
  // to is the connection space's own: D50. The paper patch as white point would make every
  // absolute colorimetric conversion scale the paper a second time.
  if (profile.AddXyz(icc::MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f) != icc::kOk) {
    return fail();
  }
  if (!AddOutputNotice(profile)) return fail();
  progress.Destroy();
  return 1;
}

}  // namespace output
