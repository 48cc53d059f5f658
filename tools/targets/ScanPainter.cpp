/*
 * Turns the reference colours of a target into the picture a modelled scanner would deliver, and
 * stores it as a TIFF. Colours go from the target description through the scanner model once per
 * patch; the painter then only copies these bytes to the pixels whose centres lie in a patch.
 * Patches are matched by set index throughout, so the colour array must keep the order of the
 * target description. The same resolution drives the painted size and the TIFF's resolution
 * fields, which lets a reader recover the physical size.
 */
#include "targets/ScanPainter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "platform/Exception.h"
#include "platform/ReplacingFile.h"

namespace targets {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Inverts by cofactors and divides by the determinant without testing it, so the matrix must not
// be singular.
Matrix Inverse(const Matrix& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Matrix inverse{};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Cofactor of (c, r) over the determinant.
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      // Taking the indices cyclically builds the sign into each cofactor. For r = 0, c = 1 this
      // gives m[2][1] * m[0][2] - m[2][2] * m[0][1], already negated, so no factor of -1 is
      // needed.
      inverse[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
    }
  }
  return inverse;
}

std::array<double, 3> Apply(const Matrix& m, const std::array<double, 3>& v) {
  std::array<double, 3> out{};
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
  return out;
}

// XYZ (white Y = 1) to the scanner's linear RGB, from its primaries and the D50 white.
Matrix XyzToScannerRgb() {
  constexpr double kPrimaries[3][2] = {{0.655, 0.335}, {0.270, 0.680}, {0.148, 0.060}};
  Matrix primaries{};  // columns: XYZ of each primary with Y = 1
  for (int p = 0; p < 3; ++p) {
    const double x = kPrimaries[p][0], y = kPrimaries[p][1];
    // Chromaticities fix only the ratios of XYZ, so each column is scaled to Y = 1: red becomes
    // about (1.955, 1, 0.030).
    primaries[0][p] = x / y;
    primaries[1][p] = 1.0;
    primaries[2][p] = (1.0 - x - y) / y;
  }
  // Solves for the amount of each primary that together add up to the D50 white. Scaling the
  // columns by it makes RGB (1, 1, 1) give exactly that white, and the inverse then maps the white
  // to equal channels.
  const std::array<double, 3> scale = Apply(Inverse(primaries), {0.9642, 1.0, 0.8249});
  Matrix rgbToXyz{};
  for (int r = 0; r < 3; ++r) {
    for (int p = 0; p < 3; ++p) rgbToXyz[r][p] = primaries[r][p] * scale[p];
  }
  return Inverse(rgbToXyz);
}

// Each row sums to 1, so equal channels stay equal and greys remain neutral; keep this when
// changing a coefficient.
constexpr Matrix kCrosstalk = {{{0.94, 0.04, 0.02}, {0.03, 0.93, 0.04}, {0.02, 0.05, 0.93}}};
constexpr double kGamma = 2.2;
// Lifts black to 255 * 0.012 = 3.06, stored as 3, while full white still reaches 255.
constexpr double kFlare = 0.012;
constexpr std::uint8_t kSurround = 40;

// Lengths in inches. `bottomBand` is measured from the top of the grey row, so it includes the
// grey patches: for the reflective target 0.5 - 0.2533 leaves 0.2467 below them.
struct Geometry {
  double patch, side, top, bottomBand;
};

Geometry GeometryOf(TargetKind kind) {
  return kind == TargetKind::kReflective ? Geometry{0.2533, 0.24, 0.23, 0.5}
                                         : Geometry{0.1771, 0.1771, 0.1771, 0.3428};
}

// Writes the low byte first by shifting, so the file is little-endian whatever the byte order of
// the host.
void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::array<std::uint8_t, 3> ScanColour(double x, double y, double z) {
  // Computed on the first call and reused, since the matrix depends on constants alone.
  static const Matrix toRgb = XyzToScannerRgb();
  const std::array<double, 3> linear = Apply(kCrosstalk, Apply(toRgb, {x / 100, y / 100, z / 100}));
  std::array<std::uint8_t, 3> rgb{};
  for (int c = 0; c < 3; ++c) {
    // The limit must come before the power: a colour outside the scanner's primaries can give a
    // negative channel, and a negative base with a fractional exponent yields NaN.
    const double v =
        kFlare + (1.0 - kFlare) * std::pow(std::clamp(linear[c], 0.0, 1.0), 1.0 / kGamma);
    rgb[c] = static_cast<std::uint8_t>(std::clamp(std::round(255.0 * v), 0.0, 255.0));
  }
  return rgb;
}

PaintedScan PaintPatches(TargetKind kind, double dpi, const PatchColours& colours) {
  const Geometry g = GeometryOf(kind);
  const double widthInches = kTargetColumns * g.patch + 2 * g.side;
  const double greyTop = g.top + kTargetRows * g.patch + g.patch;
  const double heightInches = greyTop + g.bottomBand;
  PaintedScan scan;
  // At 200 dpi the reflective target is 6.0526 x 4.0229 inches, giving 1211 x 805 pixels.
  scan.width = static_cast<int>(std::lround(widthInches * dpi));
  scan.height = static_cast<int>(std::lround(heightInches * dpi));
  // Everything starts as surround, so the loop below writes only the pixels that fall in a patch.
  scan.rgb.assign(std::size_t(scan.width) * scan.height * 3, kSurround);

  for (int py = 0; py < scan.height; ++py) {
    const double yi = (py + 0.5) / dpi;
    for (int px = 0; px < scan.width; ++px) {
      const double xi = (px + 0.5) / dpi;
      int set = -1;
      // Floor, not a plain cast, keeps the margins out: a cast would truncate -0.5 to 0 and count
      // margin pixels as the first row or column.
      const double row = std::floor((yi - g.top) / g.patch);
      const double column = std::floor((xi - g.side) / g.patch);
      if (row >= 0 && row < kTargetRows && column >= 0 && column < kTargetColumns) {
        set = static_cast<int>(row) * kTargetColumns + static_cast<int>(column);
      } else if (yi >= greyTop && yi < greyTop + g.patch && xi < kGreySteps * g.patch) {
        // The grey row ignores the side margin. On the reflective target 24 patches need 6.0792
        // inches but the scan is 6.0526 wide, so the last grey patch is cut a little short at the
        // right edge.
        set = kChromaticPatches + static_cast<int>(xi / g.patch);
      }
      if (set < 0) continue;
      std::copy_n(colours[set].data(), 3, &scan.rgb[(std::size_t(py) * scan.width + px) * 3]);
    }
  }
  return scan;
}

PaintedScan PaintTargetScan(TargetKind kind, double dpi) {
  const TargetPatches patches = DescribeTarget(kind);
  PatchColours colours{};
  for (int s = 0; s < kTargetPatches; ++s) {
    colours[s] = ScanColour(patches[s].x, patches[s].y, patches[s].z);
  }
  return PaintPatches(kind, dpi, colours);
}

// Expects width * height * samples bytes in `pixels`, with `samples` 1 or 3. The header is built
// in memory at fixed offsets: directory at 8, bit depths at 170, the two resolutions at 176 and
// 184, pixels at 192.
bool WriteTiff(std::string_view path, int width, int height, int samples,
               const std::vector<std::uint8_t>& pixels, std::uint32_t dpi) {
  constexpr std::uint32_t kEntries = 13;
  constexpr std::uint32_t kIfd = 8;
  constexpr std::uint32_t kExtra = kIfd + 2 + kEntries * 12 + 4;  // bits, resolutions
  constexpr std::uint32_t kPixels = kExtra + 6 + 16;
  const std::uint32_t w = static_cast<std::uint32_t>(width);
  const std::uint32_t h = static_cast<std::uint32_t>(height);
  const std::uint32_t s = static_cast<std::uint32_t>(samples);
  std::string out = "II";
  Put16(out, 42);
  Put32(out, kIfd);
  Put16(out, kEntries);
  // Values shorter than four bytes may go through Put32 because little-endian order puts them
  // first in the field, where TIFF expects them.
  auto entry = [&out](std::uint32_t tag, std::uint32_t type, std::uint32_t count,
                      std::uint32_t value) {
    Put16(out, tag);
    Put16(out, type);
    Put32(out, count);
    Put32(out, value);
  };
  // TIFF requires the entries in ascending tag order, and their number must equal kEntries, from
  // which the later offsets are computed.
  entry(256, 4, 1, w);
  entry(257, 4, 1, h);
  // One 8-bit depth fits in the entry itself; three do not, so the entry then holds their offset.
  entry(258, 3, s, s == 1 ? 8 : kExtra);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, s == 1 ? 1 : 2);
  entry(273, 4, 1, kPixels);
  entry(277, 3, 1, s);
  entry(278, 4, 1, h);
  entry(279, 4, 1, w * h * s);
  entry(282, 5, 1, kExtra + 6);
  entry(283, 5, 1, kExtra + 14);
  entry(284, 3, 1, 1);
  entry(296, 3, 1, 2);  // inches
  // A zero offset ends the chain of directories.
  Put32(out, 0);
  // Three depths are written even for a grey image, which leaves them unused but keeps the offsets
  // the same for both kinds.
  for (int i = 0; i < 3; ++i) Put16(out, 8);
  for (int i = 0; i < 2; ++i) {
    Put32(out, dpi);
    Put32(out, 1);
  }
  // Replaced whole: a scan painted over an earlier one never leaves a part of either.
  platform::ReplacingFile file;
  if (!file.Open(path)) return false;
  try {
    file.Write(out.data(), out.size());
    file.Write(pixels.data(), pixels.size());
    file.Commit();
  } catch (const platform::FileException&) {
    return false;
  }
  return true;
}

bool WritePatchPairs(std::string_view path, TargetKind kind, const PatchColours& rgb) {
  const TargetPatches patches = DescribeTarget(kind);
  std::ofstream out{std::string(path)};
  out << "CTI3\nDESCRIPTOR \"scanner patches\"\nORIGINATOR \"Tintara\"\n"
         "DEVICE_CLASS \"INPUT\"\nCOLOR_REP \"XYZ_RGB\"\nNUMBER_OF_FIELDS 10\n"
         "BEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B XYZ_X XYZ_Y XYZ_Z LAB_L LAB_A LAB_B\n"
         "END_DATA_FORMAT\nNUMBER_OF_SETS "
      << kTargetPatches << "\nBEGIN_DATA\n";
  for (int s = 0; s < kTargetPatches; ++s) {
    const TargetPatch& p = patches[s];
    // Set numbers start at 1, and 255 / 2.55 = 100 brings the bytes to the percentage scale.
    out << s + 1 << ' ' << rgb[s][0] / 2.55 << ' ' << rgb[s][1] / 2.55 << ' ' << rgb[s][2] / 2.55
        << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << p.l << ' ' << p.a << ' ' << p.b << '\n';
  }
  out << "END_DATA\n";
  return static_cast<bool>(out);
}

bool WriteTargetScan(TargetKind kind, std::uint32_t dpi, std::string_view path) {
  const PaintedScan scan = PaintTargetScan(kind, dpi);
  return WriteTiff(path, scan.width, scan.height, 3, scan.rgb, dpi);
}

}  // namespace targets
