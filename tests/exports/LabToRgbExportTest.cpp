// LABTORGB and DuotoneDisConvert through dlopen, with "ltr.cvt" a display profile whose matrix is
// diagonal (each primary 1.375 on its own axis, exact in s15Fixed16) and whose curves are linear
// (gamma 1), so that an output byte is trunc(255 x the XYZ component / 1.375):
//   Lab (235, 128, 128): L* 92, XYZ (0.77815, 0.80704, 0.66573) -> 144.3, 149.7, 123.5
//   Lab (255, 128, 128): XYZ (0.9642, 1, 0.8249) -> 178.8, 185.5, 153.0 (152.98)

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/RecordingFrontEnd.h"
#include "pravex.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Converts Lab pixels and ink layers to display RGB through the library, using a profile simple
// enough for the expected bytes to be worked out by hand. Each test gets a scratch folder with
// "bin" as the host folder and "color" beside it, where the library looks for the profile. A test
// writes the profile if it needs one, prepares the library through LABTORGB and then converts.
// DuotoneDisConvert takes no folder of its own and relies on that preparation.
class LabToRgbExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = ::dlopen(TINTARA_BIN_DIR "/libpravex.so", RTLD_NOW);
    ASSERT_NE(library_, nullptr) << ::dlerror();
  }
  static void TearDownTestSuite() { ::dlclose(library_); }

  void SetUp() override {
    host_ = test_support::MakeScratchFolder("tintara-labrgb");
    fs::create_directories(host_ / "bin");
    fs::create_directories(host_ / "color");
    hostFolder_ = (host_ / "bin").string();
    labToRgb_ = reinterpret_cast<decltype(&LABTORGB)>(::dlsym(library_, "LABTORGB"));
    duotone_ =
        reinterpret_cast<decltype(&DuotoneDisConvert)>(::dlsym(library_, "DuotoneDisConvert"));
    ASSERT_NE(labToRgb_, nullptr);
    ASSERT_NE(duotone_, nullptr);
  }
  void TearDown() override { fs::remove_all(host_); }

  // Called by the tests and not by SetUp, because one test needs the profile to be absent.
  void WriteDisplayProfile() {
    icc::IccProfile profile;
    profile.InitHeader(2);
    ASSERT_EQ(profile.AddXyz(icc::MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f), 0);
    ASSERT_EQ(profile.AddXyz(icc::MakeSignature("rXYZ"), 1.375f, 0.0f, 0.0f), 0);
    ASSERT_EQ(profile.AddXyz(icc::MakeSignature("gXYZ"), 0.0f, 1.375f, 0.0f), 0);
    ASSERT_EQ(profile.AddXyz(icc::MakeSignature("bXYZ"), 0.0f, 0.0f, 1.375f), 0);
    for (const char* curve : {"rTRC", "gTRC", "bTRC"}) {
      // One entry with the value 1.0 and no table describes the curve by its gamma alone.
      ASSERT_EQ(profile.AddCurve(icc::MakeSignature(curve), 1, 1.0f, nullptr), 0);
    }
    // Five counts the four letters and the closing null.
    ASSERT_EQ(profile.SetDescription(5, "test"), 0);
    platform::File file;
    ASSERT_TRUE(file.Open((host_ / "color" / "ltr.cvt").string(), platform::File::Mode::kCreate));
    ASSERT_EQ(profile.Write(file), 0);
  }

  uint16_t Run(int16_t code, const std::vector<uint8_t>& source, std::vector<uint8_t>& out,
               uint32_t width, uint32_t sourceRowBytes, uint32_t destRowBytes) {
    ConversionRequest request{};
    request.source = source.data();
    request.destination = out.data();
    request.sourceRowBytes = sourceRowBytes;
    request.destRowBytes = destRowBytes;
    request.width = width;
    request.height = 1;
    request.hostFolder = hostFolder_.c_str();
    // A value that is neither 0 nor 1, so a call that leaves the status unwritten is noticed. The
    // export itself returns 1 even when the work fails; the outcome is in the status.
    uint16_t status = 0x1234;
    EXPECT_EQ(labToRgb_(code, &request, &status), 1);
    return status;
  }

  static inline void* library_ = nullptr;
  fs::path host_;
  std::string hostFolder_;
  decltype(&LABTORGB) labToRgb_ = nullptr;
  decltype(&DuotoneDisConvert) duotone_ = nullptr;
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scoped_{frontEnd_};
};

TEST_F(LabToRgbExportTest, PrepareWarnsAndReadsTheDisplayProfile) {
  WriteDisplayProfile();
  std::vector<uint8_t> none;
  // PREPARE still does the work of INITIALIZE, status 1 included, and adds the warning. No pixels
  // are involved, so empty buffers and zero sizes will do.
  EXPECT_EQ(Run(PREPARE, none, none, 0, 0, 0), 1);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].text, "Please use INITIALIZE replace PREPARE!");
  EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kNone);

  const std::vector<uint8_t> lab = {235, 128, 128, 255, 128, 128};
  std::vector<uint8_t> rgb(7, 0xEE);
  EXPECT_EQ(Run(CONVERT_PIX2PIX, lab, rgb, 2, 6, 6), 1);
  // Fractions are dropped, not rounded: 149.7 gives 149 and 152.98 gives 152. The seventh byte
  // lies past the two pixels and must stay 0xEE.
  EXPECT_EQ(rgb, (std::vector<uint8_t>{144, 149, 123, 178, 185, 152, 0xEE}));
  // Reversed into planes too: blue's plane first.
  std::fill(rgb.begin(), rgb.end(), 0xEE);
  // A negative code reverses the channel order. With 2 bytes per plane row, blue takes bytes 0 and
  // 1, green 2 and 3, red 4 and 5.
  EXPECT_EQ(Run(-CONVERT_PIX2PLANE, lab, rgb, 2, 6, 2), 1);
  EXPECT_EQ(rgb, (std::vector<uint8_t>{123, 152, 149, 185, 144, 178, 0xEE}));
  // An unknown code is reported through status 0.
  EXPECT_EQ(Run(10, lab, rgb, 2, 6, 2), 0);
}

TEST_F(LabToRgbExportTest, MissingDisplayProfileIsNamed) {
  std::vector<uint8_t> none;
  EXPECT_EQ(Run(INITIALIZE, none, none, 0, 0, 0), 0);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2225);
  // The path is shown as it was put together from the host folder, with its "/../" left in, so the
  // comparison must not normalise it.
  EXPECT_EQ(frontEnd_.messages[0].text, "Can't open file " + hostFolder_ + "/../color/ltr.cvt!");
  EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kStop);
}

TEST_F(LabToRgbExportTest, DuotoneReadsInkLayersInTheirLayout) {
  WriteDisplayProfile();
  std::vector<uint8_t> none;
  ASSERT_EQ(Run(INITIALIZE, none, none, 0, 0, 0), 1);
  // Two pixels of bare paper: white (255, 128, 128) -> 178, 185, 152.
  const std::vector<uint8_t> paper(8, 0);
  std::vector<uint8_t> out(7, 0xEE);
  // The call returns 1 even though nothing is converted, so only the untouched output shows it.
  // That also leaves the buffer ready for the next call without a refill.
  EXPECT_EQ(duotone_(1, paper.data(), paper.data(), out.data(), 8, 6, 2, 1), 1);
  EXPECT_EQ(out, std::vector<uint8_t>(7, 0xEE));  // code 1 converts nothing
  // Code 3: ink planes (2 bytes each) to RGB planes.
  EXPECT_EQ(duotone_(3, paper.data(), paper.data(), out.data(), 2, 2, 2, 1), 1);
  EXPECT_EQ(out, (std::vector<uint8_t>{178, 178, 185, 185, 152, 152, 0xEE}));
  // Code -4: ink planes to B, G, R pixels.
  std::fill(out.begin(), out.end(), 0xEE);
  EXPECT_EQ(duotone_(-4, paper.data(), paper.data(), out.data(), 2, 6, 2, 1), 1);
  EXPECT_EQ(out, (std::vector<uint8_t>{152, 185, 178, 152, 185, 178, 0xEE}));
}

}  // namespace
