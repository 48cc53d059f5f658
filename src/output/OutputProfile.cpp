// The output profile of a printer: the CMYK-to-Lab table "A2B0" (33^4 nodes) from the forward
// model and the Lab-to-CMYK table "B2A0" (65^3 nodes) from the gamut-clipped inverse model with
// black generation and under-colour removal, both 8-bit tables with identity curves and matrix.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "icc/IccProfile.h"
#include "icc/IccResult.h"
#include "icc/IccSignature.h"
#include "output/BlackGeneration.h"
#include "output/Gamut.h"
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

void BuildA2b(const CPrintDCR& printer, GamutInfo& gamut, std::uint8_t* table,
              platform::ProgressWindow& progress) {
  gamut.minLightness = 100.0f;
  gamut.maxLightness = 0.0f;
  std::uint8_t* node = table;
  std::uint16_t position = 0;
  for (int iC = 0; iC < kA2bGridPoints; ++iC) {
    for (int iM = 0; iM < kA2bGridPoints; ++iM) {
      for (int iY = 0; iY < kA2bGridPoints; ++iY) {
        for (int iK = 0; iK < kA2bGridPoints; ++iK) {
          const CmykColor device{A2bLevel(iC), A2bLevel(iM), A2bLevel(iY), A2bLevel(iK)};
          LabColor lab;
          printer.CmykToLab(device, lab);
          if (iK == 0) {
            if (lab.l > gamut.maxLightness) gamut.maxLightness = lab.l;
            if (lab.l < gamut.minLightness) gamut.minLightness = lab.l;
          }
          node[0] = Byte(static_cast<double>(lab.l) * 2.55 + 0.5);
          node[1] = Byte(lab.a + 128.0f);
          node[2] = Byte(lab.b + 128.0f);
          node += 3;
        }
      }
      progress.SetPosition(++position);
    }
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
  std::uint16_t position = 0;
  float previousLightness = -1.0f;
  for (int iL = 0; iL < kB2aGridPoints; ++iL) {
    float lightness = std::min(static_cast<float>(4 * iL) / 2.55f, 100.0f);
    lightness = std::min(lightness, gamut.maxLightness);
    lightness = std::max(lightness, gamut.minLightness);
    std::uint8_t* row = table + iL * kRowSize;
    // Lightness rows beyond the printer's range are limited to the same lightness, so they
    // separate exactly as the row before them.
    const bool repeated = iL > 0 && lightness == previousLightness;
    if (repeated) std::memcpy(row, row - kRowSize, kRowSize);
    previousLightness = lightness;
    for (int ia = 0; ia < kB2aGridPoints; ++ia) {
      if (!repeated) {
        for (int ib = 0; ib < kB2aGridPoints; ++ib) {
          SeparateNode(printer, gamut.chroma, black, ucr,
                       LabColor{lightness, B2aAxis(ia), B2aAxis(ib)},
                       row + (ia * kB2aGridPoints + ib) * 4);
        }
      }
      progress.SetPosition(++position);
    }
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
  const std::string description = platform::LoadText(resources::kOutputProfileDescription);
  if (description.empty()) return fail();
  if (profile.SetDescription(static_cast<std::uint32_t>(description.size() + 1),
                             description.c_str()) != icc::kOk) {
    return fail();
  }
  if (profile.AddTable(icc::MakeSignature("A2B0"), true, matrix, 4, 256, 3, 256, kA2bGridPoints,
                       cmykCurves, labCurves, a2b) != icc::kOk) {
    return fail();
  }
  if (profile.AddTable(icc::MakeSignature("B2A0"), true, matrix, 3, 256, 4, 256, kB2aGridPoints,
                       labCurves, cmykCurves, b2a) != icc::kOk) {
    return fail();
  }
  progress.Destroy();
  return 1;
}

}  // namespace output
