// The built tables beside Little CMS: many colours converted through each table with the
// interpolation kernels, and by Little CMS between the same profiles; the difference in
// CIEDE2000 (device results compared in Lab through the destination profile, both sides by
// Little CMS). The figures are printed; the bounds catch a table that is wrong, not one that
// is merely coarse (17 or 33 nodes, 8-bit nodes, the Lab encodings of the tables).

#include <gtest/gtest.h>
#include <lcms2.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"
#include "support/V4LutProfile.h"
#include "system/SampleGrids.h"
#include "system/TableBuilder.h"
#include "system/TableBuilderProfiles.h"
#include "tables/ConversionTable.h"
#include "tables/Kernels.h"
#include "tables/TableKind.h"

namespace {

using namespace table_builder_test;

// The number of colours in each test set, and the count handed to Little CMS. Through() works its
// own count out from the buffer size, so every input must be built with exactly this many colours
// or the two sides stop lining up.
constexpr int kColours = 20000;

// Owns one Little CMS profile handle and closes it at the end of the scope, also when an ASSERT
// leaves the test early. A copy would hold the same handle and close it a second time, so keep one
// object per profile.
struct Lcms {
  explicit Lcms(cmsHPROFILE p) : handle(p) {}
  explicit Lcms(const std::string& path) : handle(cmsOpenProfileFromFile(path.c_str(), "r")) {}
  ~Lcms() {
    if (handle) cmsCloseProfile(handle);
  }
  cmsHPROFILE handle;
};

// Converts 8-bit colours between two profiles with Little CMS. The formats must be 8-bit ones: the
// output size counts one byte per channel, so 20000 colours to TYPE_CMYK_8 give 80000 bytes.
std::vector<std::uint8_t> Transform(cmsHPROFILE from, cmsUInt32Number fromFormat, cmsHPROFILE to,
                                    cmsUInt32Number toFormat, const std::vector<std::uint8_t>& in,
                                    int count, cmsUInt32Number intent) {
  // Without NOOPTIMIZE Little CMS may replace the profiles' pipeline by a resampled grid of its
  // own, and the reference would then carry interpolation errors like those being measured.
  cmsHTRANSFORM t = cmsCreateTransform(from, fromFormat, to, toFormat, intent,
                                       cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  EXPECT_NE(t, nullptr);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(count) * T_CHANNELS(toFormat));
  // EXPECT_NE does not stop the function, so a transform that could not be made is skipped here
  // and the output stays all zeros.
  if (t) {
    cmsDoTransform(t, in.data(), out.data(), static_cast<cmsUInt32Number>(count));
    cmsDeleteTransform(t);
  }
  return out;
}

// Device values (or Lab bytes) to Lab in double.
std::vector<cmsCIELab> ToLab(cmsHPROFILE from, cmsUInt32Number format,
                             const std::vector<std::uint8_t>& in, int count,
                             cmsUInt32Number intent) {
  std::vector<cmsCIELab> lab(static_cast<std::size_t>(count));
  Lcms labProfile(cmsCreateLab4Profile(nullptr));
  // TYPE_Lab_DBL writes three doubles per colour, which is the layout of cmsCIELab, so the vector
  // serves directly as the output buffer. No rounding to bytes takes place on this side.
  cmsHTRANSFORM t = cmsCreateTransform(from, format, labProfile.handle, TYPE_Lab_DBL, intent,
                                       cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  EXPECT_NE(t, nullptr);
  if (t) {
    cmsDoTransform(t, in.data(), lab.data(), static_cast<cmsUInt32Number>(count));
    cmsDeleteTransform(t);
  }
  return lab;
}

// Lab bytes of the tables: L* x 255 / 100, a* + 128, b* + 128.
std::vector<cmsCIELab> FromLabBytes(const std::vector<std::uint8_t>& bytes) {
  std::vector<cmsCIELab> lab(bytes.size() / 3);
  for (std::size_t i = 0; i < lab.size(); ++i) {
    // The inverse of ToLabBytes: bytes (153, 108, 128) give L* 60, a* -20, b* 0.
    lab[i] = {bytes[3 * i] * 100.0 / 255.0, bytes[3 * i + 1] - 128.0, bytes[3 * i + 2] - 128.0};
  }
  return lab;
}

// Encodes Lab as FromLabBytes decodes it, rounded to the nearest byte: a* -20.3 becomes 107.7,
// then 108, which reads back as -20.
std::vector<std::uint8_t> ToLabBytes(const std::vector<cmsCIELab>& lab) {
  std::vector<std::uint8_t> bytes;
  for (const cmsCIELab& c : lab) {
    const auto byte = [](double v) {
      // The clamp comes before the cast because converting a double outside the byte range to an
      // unsigned 8-bit integer is undefined; a* beyond the encoding ends at 0 or 255.
      return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
    };
    bytes.insert(bytes.end(), {byte(c.L * 2.55), byte(c.a + 128), byte(c.b + 128)});
  }
  return bytes;
}

// A linear congruential generator with a fixed seed, so each run tests the same colours and the
// figures can be compared between runs.
std::vector<std::uint8_t> Random(int count, int channels, std::uint32_t seed) {
  std::vector<std::uint8_t> values(static_cast<std::size_t>(count) * channels);
  for (std::uint8_t& v : values) {
    // The unsigned product wraps modulo 2^32 by design. Seed 1 becomes 1015568748, whose top byte
    // is 60. The top byte is taken because the low bits of such a generator repeat after short
    // periods.
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<std::uint8_t>(seed >> 24);
  }
  return values;
}

struct Figures {
  double mean, p95, max;
};

// Pairs the colours by index, so `peer` must be at least as long as `ours`, and neither may be
// empty: the last element and the mean need at least one difference.
Figures Compare(const std::vector<cmsCIELab>& ours, const std::vector<cmsCIELab>& peer) {
  std::vector<double> d(ours.size());
  double sum = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    d[i] = cmsCIE2000DeltaE(&ours[i], &peer[i], 1, 1, 1);
    sum += d[i];
  }
  std::sort(d.begin(), d.end());
  // With 20000 sorted differences p95 is element 19000, which leaves 1000 values from there to the
  // maximum.
  return {sum / d.size(), d[d.size() * 95 / 100], d.back()};
}

// The display and printer profiles of a build: ArgyllCMS's version 2 sRGB or colord's
// version 4 sRGB, and the colprof printer or its version 4 'mAB '/'mBA ' form. Every pair is
// held to the same bounds.
struct Profiles {
  // Also becomes the suffix of the test name, so it must be unique and hold only characters
  // GoogleTest accepts there.
  const char* name;
  std::string display;
  bool v4Printer;
};

// GoogleTest finds this by argument lookup and prints the name for the parameter instead of the
// raw bytes of the struct.
void PrintTo(const Profiles& profiles, std::ostream* out) {
  *out << profiles.name;
}

class TableBuilderPeerTest : public ::testing::TestWithParam<Profiles> {
 protected:
  void SetUp() override {
    display_ = GetParam().display;
    root_ = test_support::MakeScratchFolder("tintara-tables-peer");
    fs::create_directories(root_ / "color");
    fs::create_directories(root_ / "profiles");
    // An ASSERT inside the helper only returns from the helper; this wrapper makes its failure end
    // SetUp too.
    ASSERT_NO_FATAL_FAILURE(WriteSampleGrids(root_ / "color"));
    // Tables and sample grids share one folder here, so the built tables land beside the grids
    // they were computed from.
    state_.colourFolder = state_.tableFolder = (root_ / "color").string();
    scanner_ = ScannerProfile(root_ / "profiles");
    printer_ = PrinterProfile();
    // Replaced before the build, so that the builder and Little CMS both work from the same
    // version 4 file.
    if (GetParam().v4Printer) printer_ = test_support::V4LutProfile(printer_);
    ASSERT_FALSE(printer_.empty());
    colour_system::TableBuilder builder(state_);
    ASSERT_EQ(builder.BuildTables(scanner_, display_, printer_), 1);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The colours through the table of the kind, as the direction exports interpolate.
  std::vector<std::uint8_t> Through(tables::TableKind kind, tables::KernelFamily family,
                                    const std::vector<std::uint8_t>& in, int inputs) {
    const tables::TableGeometry& g = tables::Geometry(kind);
    std::vector<std::uint8_t> grid(g.gridBytes);
    tables::ConversionTable table;
    EXPECT_EQ(
        table.LoadTable((root_ / "bin").c_str(), state_.tableFolder.c_str(), grid.data(), kind), 1);
    std::vector<std::uint32_t> offsets(tables::AxisOffsetCount(kind));
    tables::BuildAxisOffsets(kind, offsets.data());
    // `inputs` is the number of bytes per colour: 80000 CMYK bytes with 4 inputs are 20000
    // colours. The output size follows the table's own channel count instead.
    const auto count = static_cast<std::uint32_t>(in.size() / inputs);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count) * g.channels);
    const tables::SourceSide source{{in.data()}, count * inputs, false};
    const tables::DestinationSide destination{{out.data()}, count * g.channels, false};
    tables::InterpolateSides(family, source, destination, grid.data(), offsets.data(), count, 1,
                             false, nullptr);
    return out;
  }

  static void Report(const char* direction, const Figures& f) {
    std::printf("%-10s mean %6.2f  p95 %6.2f  max %6.2f  (CIEDE2000, %d colours)\n", direction,
                f.mean, f.p95, f.max, kColours);
    ::testing::Test::RecordProperty(std::string(direction) + " mean", std::to_string(f.mean));
  }

  fs::path root_;
  colour_system::TablePaths state_;
  std::string display_, scanner_, printer_;
  // Must stay declared before scoped_, which is initialised with a reference to it and has to be
  // destroyed first.
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scoped_{frontEnd_};
};

TEST_P(TableBuilderPeerTest, TablesAgreeWithLittleCms) {
  Lcms display(display_);
  Lcms printer(printer_);
  Lcms scanner(scanner_);
  Lcms lab(cmsCreateLab4Profile(nullptr));
  // The printer's own header intent is used wherever the printer takes part; conversions without
  // it use 0, perceptual.
  const cmsUInt32Number intent = cmsGetHeaderRenderingIntent(printer.handle);
  const std::vector<std::uint8_t> rgb = Random(kColours, 3, 1);
  const std::vector<std::uint8_t> cmyk = Random(kColours, 4, 2);
  // Lab colours the printer reaches: random inks through its own forward table.
  const std::vector<std::uint8_t> labBytes =
      ToLabBytes(ToLab(printer.handle, TYPE_CMYK_8, Random(kColours, 4, 3), kColours, intent));

  using tables::KernelFamily;
  using tables::TableKind;
  struct Bound {
    double mean, p95;
  };
  // Prints before it checks, and uses EXPECT, so one direction out of bounds still leaves the
  // figures of the others. The maximum is printed but has no bound.
  const auto check = [](const char* direction, const Figures& f, Bound bound) {
    Report(direction, f);
    EXPECT_LT(f.mean, bound.mean) << direction;
    EXPECT_LT(f.p95, bound.p95) << direction;
  };

  // RGB -> CMYK ("dto.cvt"): both inks seen through the printer.
  {
    const auto ours = Through(TableKind::kDto, KernelFamily::kRgbToCmyk, rgb, 3);
    const auto peer =
        Transform(display.handle, TYPE_RGB_8, printer.handle, TYPE_CMYK_8, rgb, kColours, intent);
    // Different ink mixtures can print the same colour, so the ink bytes are not compared
    // directly; both go through the same forward conversion first.
    check("RGB->CMYK",
          Compare(ToLab(printer.handle, TYPE_CMYK_8, ours, kColours, intent),
                  ToLab(printer.handle, TYPE_CMYK_8, peer, kColours, intent)),
          {1.5, 3.0});
  }
  // CMYK -> RGB ("otd.cvt"): both seen through the display.
  {
    const auto ours = Through(TableKind::kOtd, KernelFamily::kCmykToRgb, cmyk, 4);
    const auto peer =
        Transform(printer.handle, TYPE_CMYK_8, display.handle, TYPE_RGB_8, cmyk, kColours, intent);
    check("CMYK->RGB",
          Compare(ToLab(display.handle, TYPE_RGB_8, ours, kColours, 0),
                  ToLab(display.handle, TYPE_RGB_8, peer, kColours, 0)),
          {2.0, 4.0});
  }
  // RGB -> Lab ("rtl.cvt").
  {
    const auto ours = Through(TableKind::kRtl, KernelFamily::kRgbToLab, rgb, 3);
    // The table's result is already Lab and is only decoded, while the peer stays in double, so
    // the byte rounding of the table counts in this difference.
    check("RGB->Lab",
          Compare(FromLabBytes(ours), ToLab(display.handle, TYPE_RGB_8, rgb, kColours, 0)),
          {1.5, 2.5});
  }
  // CMYK -> Lab ("ctl.cvt").
  {
    // The CMYK to RGB kernel serves here because it takes four inputs to three outputs; the three
    // bytes it interpolates are Lab.
    const auto ours = Through(TableKind::kCtl, KernelFamily::kCmykToRgb, cmyk, 4);
    check("CMYK->Lab",
          Compare(FromLabBytes(ours), ToLab(printer.handle, TYPE_CMYK_8, cmyk, kColours, intent)),
          {2.0, 4.0});
  }
  // Lab -> CMYK ("ltc.cvt"): both inks seen through the printer.
  {
    const auto ours = Through(TableKind::kLtc, KernelFamily::kRgbToCmyk, labBytes, 3);
    // The peer starts from the decoded bytes, not from the unrounded Lab, so both sides convert
    // exactly the same colours. The input is in doubles, which is why Transform() is not used.
    std::vector<cmsCIELab> labIn = FromLabBytes(labBytes);
    std::vector<std::uint8_t> peer(static_cast<std::size_t>(kColours) * 4);
    cmsHTRANSFORM t = cmsCreateTransform(lab.handle, TYPE_Lab_DBL, printer.handle, TYPE_CMYK_8,
                                         intent, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    ASSERT_NE(t, nullptr);
    cmsDoTransform(t, labIn.data(), peer.data(), kColours);
    cmsDeleteTransform(t);
    check("Lab->CMYK",
          Compare(ToLab(printer.handle, TYPE_CMYK_8, ours, kColours, intent),
                  ToLab(printer.handle, TYPE_CMYK_8, peer, kColours, intent)),
          {2.0, 3.5});
  }
  // RGB -> RGB ("itd.cvt"): scanner to display, both seen through the display.
  {
    // The same random bytes are now read as scanner values.
    const auto ours = Through(TableKind::kItd, KernelFamily::kRgbToRgb, rgb, 3);
    const auto peer =
        Transform(scanner.handle, TYPE_RGB_8, display.handle, TYPE_RGB_8, rgb, kColours, 0);
    check("RGB->RGB",
          Compare(ToLab(display.handle, TYPE_RGB_8, ours, kColours, 0),
                  ToLab(display.handle, TYPE_RGB_8, peer, kColours, 0)),
          {1.0, 2.5});
  }
  // Covers the build in SetUp as well: BuildTables can return 1 although it skipped a table, and
  // the message it reports then shows up here.
  EXPECT_TRUE(frontEnd_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, TableBuilderPeerTest,
    ::testing::Values(Profiles{"ArgyllSrgb", kDisplayProfile, false},
                      Profiles{"ColordSrgb", "/usr/share/color/icc/colord/sRGB.icc", false},
                      Profiles{"ColordSrgbAndV4Printer", "/usr/share/color/icc/colord/sRGB.icc",
                               true}),
    [](const ::testing::TestParamInfo<Profiles>& info) { return std::string(info.param.name); });

}  // namespace
