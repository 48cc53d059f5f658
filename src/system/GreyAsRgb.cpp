/*
 * Derives an RGB matrix profile whose three channels share a grey profile's tone curve, and writes
 * it to a file. WriteRgbFromGrey reads the grey file, has MakeRgbFromGrey build the new profile in
 * memory, and opens the output once that has succeeded. A curve that gives lightness is turned
 * into Y first, since the matrix columns scale linear light.
 */
#include "system/GreyAsRgb.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/ReplacingFile.h"

namespace colour_system {
namespace {

constexpr float kWhite[3] = {0.9642f, 1.0f, 0.8249f};

// Y of CIE L* (0 ... 100), with the linear segment near black.
double LightnessToY(double l) {
  // L* = 50 gives f = 66 / 116 and Y of about 0.184; L* = 4 lies on the linear segment and gives
  // about 0.0044.
  const double f = (l + 16.0) / 116.0;
  return f > 6.0 / 29.0 ? f * f * f : (f - 16.0 / 116.0) * 3.0 * (6.0 / 29.0) * (6.0 / 29.0);
}

}  // namespace

// A grey profile that fails the tests of its spaces or its curve leaves rgb untouched; a later
// failure can leave it partly filled.
bool MakeRgbFromGrey(icc::IccProfile& grey, icc::IccProfile& rgb) {
  const icc::Signature connection = grey.GetConnectionSpace();
  const bool lab = connection == icc::MakeSignature("Lab ");
  if (grey.GetDataColourSpace() != icc::MakeSignature("GRAY") ||
      (!lab && connection != icc::MakeSignature("XYZ "))) {
    return false;
  }
  std::uint16_t curve[256];
  if (grey.CurveToTable(icc::MakeSignature("kTRC"), curve) != icc::kOk) return false;
  // With a Lab connection the curve gives L* / 100; the matrix needs Y.
  if (lab) {
    for (std::uint16_t& entry : curve) {
      // Dividing by 655.35 gives L* itself: 32768 is about 50 and becomes 12071.
      entry = static_cast<std::uint16_t>(std::lround(65535.0 * LightnessToY(entry / 655.35)));
    }
  }
  rgb.InitHeader(2);
  icc::IccHeader header = rgb.Header();
  header.creationDate = grey.Header().creationDate;
  rgb.CopyHeader(header);
  rgb.SetHeaderIlluminant(kWhite[0], kWhite[1], kWhite[2]);
  static const char kDescription[] = "RGB of a grey profile's neutral axis";
  // Each channel carries one component of the white, so that equal samples give the white
  // scaled by the grey profile's Y.
  if (rgb.SetDescription(sizeof kDescription, kDescription) != icc::kOk ||
      rgb.AddXyz(icc::MakeSignature("wtpt"), kWhite[0], kWhite[1], kWhite[2]) != icc::kOk ||
      rgb.AddXyz(icc::MakeSignature("rXYZ"), kWhite[0], 0, 0) != icc::kOk ||
      rgb.AddXyz(icc::MakeSignature("gXYZ"), 0, kWhite[1], 0) != icc::kOk ||
      rgb.AddXyz(icc::MakeSignature("bXYZ"), 0, 0, kWhite[2]) != icc::kOk) {
    return false;
  }
  for (const char* tag : {"rTRC", "gTRC", "bTRC"}) {
    if (rgb.AddCurve(icc::MakeSignature(tag), 256, 0.0f, curve) != icc::kOk) return false;
  }
  return true;
}

bool WriteRgbFromGrey(std::string_view path, std::string_view rgbPath) {
  platform::File in;
  if (!in.Open(path, platform::File::Mode::kRead)) return false;
  icc::IccProfile grey;
  if (grey.Read(in) != icc::kOk) return false;
  icc::IccProfile rgb;
  if (!MakeRgbFromGrey(grey, rgb)) return false;
  try {
    platform::ReplacingFile out;
    if (!out.Open(rgbPath) || rgb.Write(out) != icc::kOk) return false;
    // Reached when the whole profile has been written; the earlier returns leave the output
    // uncommitted.
    out.Commit();
  } catch (const platform::Exception&) {
    return false;
  }
  return true;
}

}  // namespace colour_system
