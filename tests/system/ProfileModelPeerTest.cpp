// The profile model beside Little CMS on real profiles: the matrix/TRC display profiles that
// ArgyllCMS ships, and printer and scanner profiles that ArgyllCMS's colprof builds here from
// the FOGRA39 characterisation data and from a small synthetic scanner data set (cached in the
// build tree with the table builder tests' profiles).

#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/RecordingFrontEnd.h"
#include "support/SampleGrid.h"
#include "support/V4LutProfile.h"
#include "system/ProfileModel.h"
#include "system/TableBuilderProfiles.h"

namespace {

using colour_system::Direction;
using colour_system::EvaluationHooks;
using colour_system::ProfileModel;
using colour_system::ResultShape;
using colour_system::TableMode;

namespace fs = std::filesystem;
using table_builder_test::ColprofProfile;
using table_builder_test::PrinterProfile;
using table_builder_test::ReadText;

const std::string kArgyllReference = "/usr/share/color/argyll/ref/";

// A synthetic scanner: 216 RGB patches (0, 20 ... 100 per channel) whose XYZ come from a
// gamma 2.2 response with 5 % cross-talk between channels through D50 primaries.
std::string ScannerData() {
  const double primaries[3][3] = {
      {0.4361, 0.3851, 0.1431}, {0.2225, 0.7169, 0.0606}, {0.0139, 0.0971, 0.7141}};
  std::ostringstream rows;
  rows.setf(std::ios::fixed);
  int n = 0;
  for (int b = 0; b <= 100; b += 20) {
    for (int g = 0; g <= 100; g += 20) {
      for (int r = 0; r <= 100; r += 20) {
        const double pure[3] = {std::pow(r / 100.0, 2.2), std::pow(g / 100.0, 2.2),
                                std::pow(b / 100.0, 2.2)};
        double mixed[3];
        for (int c = 0; c < 3; ++c) {
          mixed[c] = 0.9 * pure[c] + 0.05 * pure[(c + 1) % 3] + 0.05 * pure[(c + 2) % 3];
        }
        rows << ++n << ' ' << r << ' ' << g << ' ' << b;
        rows.precision(4);
        for (int i = 0; i < 3; ++i) {
          rows << ' '
               << 100 * (primaries[i][0] * mixed[0] + primaries[i][1] * mixed[1] +
                         primaries[i][2] * mixed[2]);
        }
        rows << '\n';
      }
    }
  }
  return "CTI3\n\nDESCRIPTOR \"Synthetic scanner\"\nKEYWORD \"DEVICE_CLASS\"\n"
         "DEVICE_CLASS \"INPUT\"\nKEYWORD \"COLOR_REP\"\nCOLOR_REP \"XYZ_RGB\"\n"
         "NUMBER_OF_FIELDS 7\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B XYZ_X XYZ_Y XYZ_Z\n"
         "END_DATA_FORMAT\nNUMBER_OF_SETS " +
         std::to_string(n) + "\nBEGIN_DATA\n" + rows.str() + "END_DATA\n";
}

std::string ScannerProfile() {
  return ColprofProfile(ScannerData(), "-qm -v0 -al");
}

// A copy of the profile with the header rendering intent (bytes 64 to 67) set to `intent`,
// written whole under a name of its own, then renamed: tests run in parallel.
std::string WithIntent(const std::string& path, std::uint8_t intent) {
  std::string bytes = ReadText(path);
  bytes[64] = bytes[65] = bytes[66] = 0;
  bytes[67] = static_cast<char>(intent);
  const std::string copy = path + ".intent" + std::to_string(intent);
  const std::string part = copy + "." + std::to_string(::getpid());
  std::ofstream(part, std::ios::binary) << bytes;
  fs::rename(part, copy);
  return copy;
}

using test_support::SampleGrid;

struct LcmsProfile {
  explicit LcmsProfile(const std::string& path)
      : handle(cmsOpenProfileFromFile(path.c_str(), "r")) {}
  ~LcmsProfile() {
    if (handle) cmsCloseProfile(handle);
  }
  cmsHPROFILE handle;
};

// Little CMS evaluating `from` -> `to` in double precision, without optimisation.
std::vector<double> LcmsTransform(cmsHPROFILE from, cmsUInt32Number fromFormat, cmsHPROFILE to,
                                  cmsUInt32Number toFormat, cmsUInt32Number intent,
                                  const std::vector<double>& in, int nodes, int outChannels) {
  cmsHTRANSFORM transform = cmsCreateTransform(from, fromFormat, to, toFormat, intent,
                                               cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  EXPECT_NE(transform, nullptr);
  std::vector<double> out(static_cast<std::size_t>(nodes) * outChannels);
  if (transform) {
    cmsDoTransform(transform, in.data(), out.data(), nodes);
    cmsDeleteTransform(transform);
  }
  return out;
}

class ProfileModelPeerTest : public ::testing::Test {
 protected:
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped{frontEnd};
};

// --- matrix/TRC display profiles ----------------------------------------------------------

// The device value that entry v of the model's 256-entry table of this curve represents:
// a gamma curve is computed at v / 255; a sampled curve of n > 256 entries takes its entry
// trunc((n - 1) v / 255 + 0.5), which lies at that entry's own position.
double SamplePoint(const cmsToneCurve* curve, int v) {
  if (cmsGetToneCurveParametricType(curve) != 0) return v / 255.0;
  const int n = static_cast<int>(cmsGetToneCurveEstimatedTableEntries(curve));
  if (n <= 256) return v / 255.0;
  return std::trunc((n - 1) * v / 255.0 + 0.5) / (n - 1);
}

std::vector<double> SamplePoints(cmsHPROFILE profile, const std::vector<std::uint16_t>& grid) {
  const cmsTagSignature tags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  std::vector<double> points(grid.size());
  for (int c = 0; c < 3; ++c) {
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, tags[c]));
    EXPECT_NE(curve, nullptr);
    if (!curve) return points;
    for (std::size_t i = c; i < grid.size(); i += 3) points[i] = SamplePoint(curve, grid[i]);
  }
  return points;
}

// ArgyllCMS's version 2 references and colord's version 4 profiles ('para' curves, colorants
// adapted to D50 as their 'chad' says, 'mluc' descriptions).
const std::vector<std::string> kDisplayProfiles = [] {
  std::vector<std::string> paths;
  for (const char* name : {"sRGB.icm", "Rec709.icm", "ProPhoto.icm", "ClayRGB1998.icm",
                           "EBU3213_PAL.icm", "DisplayP3.icm", "SMPTE_RP145_NTSC.icm"}) {
    paths.push_back(kArgyllReference + name);
  }
  for (const char* name :
       {"AdobeRGB1998",       "AppleRGB",     "BestRGB",       "BetaRGB",    "Bluish",
        "BruceRGB",           "CIE-RGB",      "ColorMatchRGB", "DonRGB4",    "ECI-RGBv1",
        "ECI-RGBv2",          "EktaSpacePS5", "Gamma5000K",    "Gamma5500K", "Gamma6500K",
        "NTSC-RGB",           "PAL-RGB",      "ProPhotoRGB",   "Rec709",     "SMPTE-C-RGB",
        "SwappedRedAndGreen", "WideGamutRGB", "sRGB"}) {
    paths.push_back(std::string("/usr/share/color/icc/colord/") + name + ".icc");
  }
  return paths;
}();

// Mode 0 to XYZ words. Little CMS is asked at the device value each table entry stands for, so
// that the only differences left are its own: it evaluates a 16-bit sampled curve by rounding
// the input to 16 bits and interpolating, which moves the result by at most 2.5e-5 (half an
// input step times the steepest slope of these curves, 3), i.e. 0.8 of a word, and our
// truncation may fall on the other side of a whole word: 2 words in all.
TEST_F(ProfileModelPeerTest, MatrixCurvesToXyzWordsAgreeWithLittleCms) {
  const std::vector<std::uint16_t> grid = SampleGrid(3, 17);
  for (const std::string& path : kDisplayProfiles) {
    const std::string& name = path;
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead)) << path;
    std::vector<std::uint16_t> source = grid, result(grid.size(), 0);
    ProfileModel model;
    model.file = &file;
    ASSERT_EQ(model.Evaluate(TableMode::kRgbToDisplay, source, result, Direction::kForward, {}), 1)
        << name;

    LcmsProfile profile(path);
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    const std::vector<double> expected =
        LcmsTransform(profile.handle, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                      SamplePoints(profile.handle, grid), 4913, 3);
    cmsCloseProfile(xyz);
    int worst = 0;
    for (std::size_t i = 0; i < result.size(); ++i) {
      // A component below 0 (the red of wide-gamut primaries has a negative Z) is the word 0.
      const int word = std::max(static_cast<int>(std::trunc(32767.0 * expected[i])), 0);
      worst = std::max(worst, std::abs(result[i] - word));
    }
    EXPECT_LE(worst, 2) << name;
  }
}

// The Lab byte encoding of the model (without the linear segment near black) of a peer Lab.
struct LabBytes {
  int l, a, b;
};
LabBytes EncodeLab(double l, double a, double b) {
  const auto chroma = [](double v) {
    return static_cast<int>(std::clamp(std::trunc(v), -128.0, 127.0)) + 128;
  };
  const double t = std::min(l + 16.0, 116.0);
  return {t >= 16.0 ? static_cast<int>(std::trunc(t - 16.0)) * 255 / 100 : 0, chroma(a), chroma(b)};
}

// Mode 1 to Lab bytes, for nodes whose X / 0.9642, Y and Z / 0.8249 all lie above 0.008856,
// where Little CMS's L*a*b* and the model's (without the linear segment) are one formula.
// The peer's 2.5e-5 in X, Y, Z (above) moves L* by at most 0.03 and a*, b* by 0.2 there, so
// each byte must be the encoding of the peer's value moved by up to that much either way.
TEST_F(ProfileModelPeerTest, MatrixCurvesToLabBytesAgreeWithLittleCms) {
  const std::vector<std::uint16_t> grid = SampleGrid(3, 33);
  for (const std::string& path : kDisplayProfiles) {
    const std::string& name = path;
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead)) << path;
    std::vector<std::uint16_t> source = grid, result(grid.size(), 0), lab;
    EvaluationHooks hooks;
    hooks.lab = [&](std::span<const std::uint16_t> bytes) {
      lab.assign(bytes.begin(), bytes.end());
    };
    ProfileModel model;
    model.file = &file;
    ASSERT_EQ(model.Evaluate(TableMode::kRgbToDevice, source, result, Direction::kForward, hooks),
              1)
        << name;
    ASSERT_EQ(lab.size(), grid.size()) << name;

    LcmsProfile profile(path);
    const std::vector<double> points = SamplePoints(profile.handle, grid);
    cmsHPROFILE xyzProfile = cmsCreateXYZProfile();
    cmsHPROFILE labProfile = cmsCreateLab2Profile(cmsD50_xyY());
    const std::vector<double> xyz =
        LcmsTransform(profile.handle, TYPE_RGB_DBL, xyzProfile, TYPE_XYZ_DBL,
                      INTENT_RELATIVE_COLORIMETRIC, points, 35937, 3);
    const std::vector<double> peer =
        LcmsTransform(profile.handle, TYPE_RGB_DBL, labProfile, TYPE_Lab_DBL,
                      INTENT_RELATIVE_COLORIMETRIC, points, 35937, 3);
    cmsCloseProfile(xyzProfile);
    cmsCloseProfile(labProfile);
    int compared = 0, mismatches = 0;
    for (int n = 0; n < 35937; ++n) {
      const double* x = &xyz[3 * n];
      if (x[0] / 0.9642 <= 0.008856 || x[1] <= 0.008856 || x[2] / 0.8249 <= 0.008856) continue;
      ++compared;
      const double* p = &peer[3 * n];
      const LabBytes low = EncodeLab(p[0] - 0.03, p[1] - 0.2, p[2] - 0.2);
      const LabBytes high = EncodeLab(p[0] + 0.03, p[1] + 0.2, p[2] + 0.2);
      const int l = lab[3 * n], a = lab[3 * n + 1], b = lab[3 * n + 2];
      if (l < low.l || l > high.l || a < low.a || a > high.a || b < low.b || b > high.b) {
        if (++mismatches <= 5) {
          ADD_FAILURE() << name << " node " << n << ": " << l << ' ' << a << ' ' << b
                        << " peer Lab " << p[0] << ' ' << p[1] << ' ' << p[2];
        }
      }
    }
    EXPECT_GT(compared, 20000) << name;
    EXPECT_EQ(mismatches, 0) << name;
  }
}

// The display reader of the Lab -> RGB conversion takes a version 4 display profile: its
// curves ('para', or Rec709's 4096-entry 'curv') at the 256 levels are Little CMS's curves at
// the points the table entries stand for, rounded (within 2: Little CMS rounds the input of a
// sampled curve to 16 bits, as above).
TEST_F(ProfileModelPeerTest, DisplayReaderTakesColordProfiles) {
  for (const char* name : {"sRGB", "AdobeRGB1998", "ProPhotoRGB", "Rec709"}) {
    const std::string path = std::string("/usr/share/color/icc/colord/") + name + ".icc";
    platform::File file;
    ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead)) << path;
    std::array<std::uint16_t, 256> red{}, green{}, blue{};
    std::array<std::uint8_t, 92> block{};
    float determinant = 0;
    ProfileModel model;
    ASSERT_EQ(model.ReadDisplayProfile(file, red, green, blue, block, determinant), 1) << name;
    EXPECT_GT(determinant, 0.0f) << name;

    LcmsProfile profile(path);
    const auto* curve =
        static_cast<const cmsToneCurve*>(cmsReadTag(profile.handle, cmsSigRedTRCTag));
    ASSERT_NE(curve, nullptr);
    for (int i = 0; i < 256; ++i) {
      const double expected =
          cmsEvalToneCurveFloat(curve, static_cast<float>(SamplePoint(curve, i))) * 65535.0;
      ASSERT_NEAR(model.RedCurve()[i], expected, 2.0) << name << " level " << i;
    }
  }
  EXPECT_TRUE(frontEnd.messages.empty());
}

// --- lookup tables ------------------------------------------------------------------------

// Differences of model values from peer values: the largest, the mean size, the mean, and
// the size that 99 % of them do not exceed.
struct Spread {
  std::vector<double> differences;
  void Add(double difference) { differences.push_back(difference); }
  double Worst() const {
    double worst = 0;
    for (double d : differences) worst = std::max(worst, std::fabs(d));
    return worst;
  }
  double Mean() const {
    double sum = 0;
    for (double d : differences) sum += std::fabs(d);
    return differences.empty() ? 0 : sum / differences.size();
  }
  double Bias() const {
    double sum = 0;
    for (double d : differences) sum += d;
    return differences.empty() ? 0 : sum / differences.size();
  }
  double Percentile99() const {
    std::vector<double> sizes;
    for (double d : differences) sizes.push_back(std::fabs(d));
    std::sort(sizes.begin(), sizes.end());
    return sizes.empty() ? 0 : sizes[sizes.size() * 99 / 100];
  }
  void Print(const char* what, int channel) const {
    std::printf("%s channel %d: worst %.2f, 99%% within %.2f, mean size %.3f, mean %.3f\n", what,
                channel, Worst(), Percentile99(), Mean(), Bias());
  }
};

// Lab bytes (L* x 2.55, a* + 128, b* + 128, rounded) of colours the device can make: Little
// CMS's forward evaluation of `device` (values 0 ... 1, or 0 ... 100 for CMYK).
std::vector<std::uint16_t> InGamutLabBytes(cmsHPROFILE profile, cmsUInt32Number format,
                                           cmsUInt32Number intent,
                                           const std::vector<double>& device, int nodes) {
  cmsHPROFILE labProfile = cmsCreateLab2Profile(cmsD50_xyY());
  const std::vector<double> lab =
      LcmsTransform(profile, format, labProfile, TYPE_Lab_DBL, intent, device, nodes, 3);
  cmsCloseProfile(labProfile);
  std::vector<std::uint16_t> bytes(lab.size());
  for (std::size_t i = 0; i < lab.size(); ++i) {
    const double v = i % 3 == 0 ? lab[i] * 2.55 : lab[i] + 128.0;
    bytes[i] = static_cast<std::uint16_t>(std::clamp(std::round(v), 0.0, 255.0));
  }
  return bytes;
}

// Little CMS's Lab -> device of Lab bytes (L byte x 100 / 255, a and b bytes - 128).
std::vector<double> LcmsFromLabBytes(cmsHPROFILE profile, cmsUInt32Number format,
                                     cmsUInt32Number intent, const std::vector<std::uint16_t>& lab,
                                     int outChannels) {
  std::vector<double> in(lab.size());
  for (std::size_t i = 0; i < lab.size(); ++i) {
    in[i] = i % 3 == 0 ? lab[i] * 100.0 / 255.0 : lab[i] - 128.0;
  }
  cmsHPROFILE labProfile = cmsCreateLab2Profile(cmsD50_xyY());
  std::vector<double> out = LcmsTransform(labProfile, TYPE_Lab_DBL, profile, format, intent, in,
                                          static_cast<int>(lab.size() / 3), outChannels);
  cmsCloseProfile(labProfile);
  return out;
}

// The model's own approximations on the way through a table, which Little CMS does not make:
// a byte v reaches the grid at v x (g - 1) / 256 rather than v / 255 x (g - 1) (up to 0.4 %
// of the range low at the top); Lab bytes go through curves made for 16-bit Lab (L* 100 at
// 65280, a* 0 at 32768: up to 0.4 L* and 1 a*, b* apart); table values are kept as bytes
// (truncated twice, a bias of about -1) and the grid is interpolated with 8-bit fractions.
// Forward these stay within a few units. Inverse tables are steep: a separation moves by
// up to some 10 units per L* unit near the gamut surface, so single nodes may be a few tens
// off while the bulk stays within units.
constexpr double kForwardWorst = 4.5;
constexpr double kForward99 = 3.0;
constexpr double kForwardMean = 1.5;
constexpr double kInverseWorst = 48;
constexpr double kInverse99 = 20;
constexpr double kInverseMean = 5;

// Mode 2: the printer's 'A2B1' (its header intent is relative colorimetric) from CMYK to Lab
// bytes, beside Little CMS's CMYK -> Lab. Besides the approximations above, the model reads
// 16-bit Lab with 65535 (not 65280) as L* 100 and moves negative a*, b* away from zero by
// their low byte (up to 1).
void ExpectPrinterForwardAgrees(const std::string& path) {
  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead));
  const std::vector<std::uint16_t> grid = SampleGrid(4, 17);
  std::vector<std::uint16_t> source = grid, result(83521 * 3, 0), lab;
  EvaluationHooks hooks;
  hooks.lab = [&](std::span<const std::uint16_t> bytes) { lab.assign(bytes.begin(), bytes.end()); };
  ProfileModel model;
  model.file = &file;
  ASSERT_EQ(model.Evaluate(TableMode::kCmykToDisplay, source, result, Direction::kForward, hooks),
            1);
  ASSERT_EQ(lab.size(), 83521u * 3);

  std::vector<double> in(grid.size());
  for (std::size_t i = 0; i < grid.size(); ++i) in[i] = grid[i] * 100.0 / 255.0;
  LcmsProfile profile(path);
  cmsHPROFILE labProfile = cmsCreateLab2Profile(cmsD50_xyY());
  const std::vector<double> peer =
      LcmsTransform(profile.handle, TYPE_CMYK_DBL, labProfile, TYPE_Lab_DBL,
                    INTENT_RELATIVE_COLORIMETRIC, in, 83521, 3);
  cmsCloseProfile(labProfile);
  Spread spread[3];
  for (int n = 0; n < 83521; ++n) {
    spread[0].Add(lab[3 * n] - peer[3 * n] * 2.55);
    spread[1].Add(lab[3 * n + 1] - (peer[3 * n + 1] + 128));
    spread[2].Add(lab[3 * n + 2] - (peer[3 * n + 2] + 128));
  }
  for (int c = 0; c < 3; ++c) {
    EXPECT_LE(spread[c].Worst(), kForwardWorst) << "channel " << c;
    EXPECT_LE(spread[c].Percentile99(), kForward99) << "channel " << c;
    EXPECT_LE(spread[c].Mean(), kForwardMean) << "channel " << c;
    spread[c].Print("printer forward", c);
  }
}

// Mode 1 inverse: the printer's 'B2A1' from Lab bytes of printable colours to CMYK, main and
// second pass, beside Little CMS's Lab -> CMYK of the same Lab (L byte x 100 / 255, a and b
// bytes - 128), black lowered by 3 as the model does.
void ExpectPrinterInverseAgrees(const std::string& path) {
  LcmsProfile profile(path);
  // Printable colours: C, M, Y from the 33^3 grid, black half their minimum.
  const std::vector<std::uint16_t> grid = SampleGrid(3, 33);
  std::vector<double> cmyk;
  for (std::size_t i = 0; i < grid.size(); i += 3) {
    const double c = grid[i] / 2.55, m = grid[i + 1] / 2.55, y = grid[i + 2] / 2.55;
    cmyk.insert(cmyk.end(), {c, m, y, std::min({c, m, y}) / 2});
  }
  const std::vector<std::uint16_t> lab =
      InGamutLabBytes(profile.handle, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, cmyk, 35937);

  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead));
  std::vector<std::uint16_t> source = lab, result = lab;
  std::vector<std::uint8_t> main, second;
  EvaluationHooks hooks;
  hooks.mainResult = [&](const ResultShape&, int, std::span<const std::uint8_t> bytes) {
    main.insert(main.end(), bytes.begin(), bytes.end());
  };
  hooks.secondResult = [&](const ResultShape&, int, std::span<const std::uint8_t> bytes) {
    second.insert(second.end(), bytes.begin(), bytes.end());
  };
  ProfileModel model;
  model.file = &file;
  ASSERT_EQ(model.Evaluate(TableMode::kRgbToDevice, source, result, Direction::kInverse, hooks), 1);
  ASSERT_EQ(main.size(), 35937u * 4);
  EXPECT_EQ(second, main);  // both grids held the same Lab bytes

  const std::vector<double> peer =
      LcmsFromLabBytes(profile.handle, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, lab, 4);
  Spread spread[4];
  for (int n = 0; n < 35937; ++n) {
    for (int c = 0; c < 4; ++c) {
      double expected = peer[4 * n + c] * 2.55;
      if (c == 3) expected = std::max(expected - 3.0, 0.0);
      spread[c].Add(main[4 * n + c] - expected);
    }
  }
  for (int c = 0; c < 4; ++c) {
    EXPECT_LE(spread[c].Worst(), kInverseWorst) << "channel " << c;
    EXPECT_LE(spread[c].Percentile99(), kInverse99) << "channel " << c;
    EXPECT_LE(spread[c].Mean(), kInverseMean) << "channel " << c;
    spread[c].Print("printer inverse", c);
  }
}

TEST_F(ProfileModelPeerTest, PrinterTableForwardAgreesWithLittleCms) {
  ExpectPrinterForwardAgrees(PrinterProfile());
}

TEST_F(ProfileModelPeerTest, PrinterTableInverseAgreesWithLittleCms) {
  ExpectPrinterInverseAgrees(PrinterProfile());
}

// The same printer as a version 4 profile: 'mAB ' with 'para' input curves and a CLUT of
// 17 x 15 x 13 x 11 nodes, 'mBA ' with 'para' output curves, within the same limits.
TEST_F(ProfileModelPeerTest, VersionFourPrinterTablesAgreeWithLittleCms) {
  const std::string path = test_support::V4LutProfile(PrinterProfile());
  ASSERT_FALSE(path.empty());
  ExpectPrinterForwardAgrees(path);
  ExpectPrinterInverseAgrees(path);
}

// The scanner profile colprof writes has only 'A2B0' and 'B2A0' but a relative colorimetric
// header intent, so the model looks for 'A2B1' and cannot load it.
TEST_F(ProfileModelPeerTest, ScannerTableOfTheHeaderIntentMustExist) {
  platform::File file;
  ASSERT_TRUE(file.Open(ScannerProfile(), platform::File::Mode::kRead));
  std::vector<std::uint16_t> source = SampleGrid(3, 17), result(4913 * 3, 0);
  ProfileModel model;
  model.file = &file;
  EXPECT_EQ(model.Evaluate(TableMode::kRgbToDisplay, source, result, Direction::kForward, {}), 0);
  ASSERT_EQ(frontEnd.messages.size(), 1u);
  EXPECT_EQ(frontEnd.messages[0].id, 2201);
}

// Mode 0 from the scanner's 'A2B0' (header intent set to perceptual) to XYZ words, compared
// in L*a*b* with Little CMS's RGB -> Lab. Besides the table approximations above, the model
// takes L* as a whole number from the L byte (up to 1.4 L* lost) before it forms XYZ words;
// the limits of the forward table comparison hold here in L*a*b* units.
void ExpectScannerForwardAgrees(const std::string& path) {
  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead));
  const std::vector<std::uint16_t> grid = SampleGrid(3, 17);
  std::vector<std::uint16_t> source = grid, result(4913 * 3, 0);
  ProfileModel model;
  model.file = &file;
  ASSERT_EQ(model.Evaluate(TableMode::kRgbToDisplay, source, result, Direction::kForward, {}), 1);

  std::vector<double> in(grid.size());
  for (std::size_t i = 0; i < grid.size(); ++i) in[i] = grid[i] / 255.0;
  LcmsProfile profile(path);
  cmsHPROFILE labProfile = cmsCreateLab2Profile(cmsD50_xyY());
  const std::vector<double> peer = LcmsTransform(profile.handle, TYPE_RGB_DBL, labProfile,
                                                 TYPE_Lab_DBL, INTENT_PERCEPTUAL, in, 4913, 3);
  cmsCloseProfile(labProfile);
  Spread spread[3];
  for (int n = 0; n < 4913; ++n) {
    // Back to L*a*b* the way the model formed the words (no linear segment near black).
    const double fx = std::cbrt(result[3 * n] / 32767.0 / 0.9642);
    const double fy = std::cbrt(result[3 * n + 1] / 32767.0);
    const double fz = std::cbrt(result[3 * n + 2] / 32767.0 / 0.8249);
    spread[0].Add(116.0 * fy - 16.0 - peer[3 * n]);
    spread[1].Add(500.0 * (fx - fy) - peer[3 * n + 1]);
    spread[2].Add(200.0 * (fy - fz) - peer[3 * n + 2]);
  }
  for (int c = 0; c < 3; ++c) {
    EXPECT_LE(spread[c].Worst(), kForwardWorst) << "channel " << c;
    EXPECT_LE(spread[c].Percentile99(), kForward99) << "channel " << c;
    EXPECT_LE(spread[c].Mean(), kForwardMean) << "channel " << c;
    spread[c].Print("scanner forward", c);
  }
}

// Mode 1 inverse through the scanner's 'B2A0' to RGB (the RGB destination of the table
// builder) from Lab bytes of colours it can see: 33 rows of 1089 x 3 bytes, no second pass.
void ExpectScannerInverseAgrees(const std::string& path) {
  LcmsProfile profile(path);
  const std::vector<std::uint16_t> grid = SampleGrid(3, 33);
  std::vector<double> rgb(grid.size());
  for (std::size_t i = 0; i < grid.size(); ++i) rgb[i] = grid[i] / 255.0;
  const std::vector<std::uint16_t> lab =
      InGamutLabBytes(profile.handle, TYPE_RGB_DBL, INTENT_PERCEPTUAL, rgb, 35937);

  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead));
  std::vector<std::uint16_t> source = lab, result = lab;
  std::vector<std::uint8_t> ours;
  int secondRows = 0;
  EvaluationHooks hooks;
  hooks.mainResult = [&](const ResultShape& shape, int, std::span<const std::uint8_t> bytes) {
    EXPECT_EQ(shape.samplesPerNode, 3);
    ours.insert(ours.end(), bytes.begin(), bytes.end());
  };
  hooks.secondResult = [&](const ResultShape&, int, std::span<const std::uint8_t>) {
    ++secondRows;
  };
  ProfileModel model;
  model.file = &file;
  ASSERT_EQ(model.Evaluate(TableMode::kRgbToDevice, source, result, Direction::kInverse, hooks), 1);
  ASSERT_EQ(ours.size(), 35937u * 3);
  EXPECT_EQ(secondRows, 0);  // an RGB destination has no second result

  const std::vector<double> peer =
      LcmsFromLabBytes(profile.handle, TYPE_RGB_DBL, INTENT_PERCEPTUAL, lab, 3);
  Spread spread[3];
  for (std::size_t i = 0; i < ours.size(); ++i) {
    spread[i % 3].Add(ours[i] - std::clamp(peer[i], 0.0, 1.0) * 255.0);
  }
  for (int c = 0; c < 3; ++c) {
    EXPECT_LE(spread[c].Worst(), kInverseWorst) << "channel " << c;
    EXPECT_LE(spread[c].Percentile99(), kInverse99) << "channel " << c;
    EXPECT_LE(spread[c].Mean(), kInverseMean) << "channel " << c;
    spread[c].Print("scanner inverse", c);
  }
}

TEST_F(ProfileModelPeerTest, ScannerTableForwardAgreesWithLittleCms) {
  ExpectScannerForwardAgrees(WithIntent(ScannerProfile(), 0));
}

TEST_F(ProfileModelPeerTest, ScannerTableInverseAgreesWithLittleCms) {
  ExpectScannerInverseAgrees(WithIntent(ScannerProfile(), 0));
}

// The scanner as a version 4 profile ('mAB ' of 17 x 15 x 13 nodes with 'para' input curves,
// 'mBA ' with 'para' output curves), modes 0 and 1, within the same limits.
TEST_F(ProfileModelPeerTest, VersionFourScannerTablesAgreeWithLittleCms) {
  const std::string path =
      test_support::V4LutProfile(WithIntent(ScannerProfile(), 0), INTENT_PERCEPTUAL);
  ASSERT_FALSE(path.empty());
  ExpectScannerForwardAgrees(path);
  ExpectScannerInverseAgrees(path);
}

}  // namespace
