// HSBToRGB, RGBToHSB and LoadTableByPath, called through dlopen as a host calls them.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "image/SeparatedHeader.h"
#include "platform/RecordingFrontEnd.h"
#include "pravex.h"
#include "support/ScratchFolder.h"

namespace {

// Checks the library's colour exports against values worked out by hand, with the library opened
// once per test suite and closed after the suite's last test. The handle is static, so the suite
// hooks and the tests of both suites share it, and each test looks up its functions by name before
// it calls them. The table tests also write small synthetic tables to a scratch folder, load them
// by path and read single nodes back through the layout exports.
class HostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = ::dlopen(TINTARA_BIN_DIR "/libpravex.so", RTLD_NOW);
    ASSERT_NE(library_, nullptr) << ::dlerror();
  }
  static void TearDownTestSuite() { ::dlclose(library_); }

  // F is a function type such as decltype(HSBToRGB), so the declaration in pravex.h fixes the
  // argument types of a call through the returned pointer.
  template <class F>
  static F* Find(const char* name) {
    void* symbol = ::dlsym(library_, name);
    EXPECT_NE(symbol, nullptr) << name;
    return reinterpret_cast<F*>(symbol);
  }

  static inline void* library_ = nullptr;
};

using HsbTest = HostTest;

TEST_F(HsbTest, HsbToRgbByHand) {
  auto* convert = Find<decltype(HSBToRGB)>("HSBToRGB");
  struct Case {
    float h, s, v;
    std::uint8_t r, g, b;
  };
  // Hues wrap by full turns: -120 gives the same blue as 240, and 720 the same red as 0. Channels
  // are rounded, not cut: 0.5 x 255 = 127.5 becomes 128, and 0.75 x 255 = 191.25 becomes 191.
  const Case cases[] = {
      {0, 100, 100, 255, 0, 0},
      {120, 100, 100, 0, 255, 0},
      {-120, 100, 100, 0, 0, 255},
      {240, 100, 100, 0, 0, 255},
      {30, 0, 50, 128, 128, 128},
      {720, 100, 100, 255, 0, 0},
      // Sector 1 at 90 degrees, S 50 V 100: p 0.5, q 0.5, red 0.5 + 0.5 x 30 / 60 = 0.75.
      {90, 50, 100, 191, 255, 128},
      {300, 100, 50, 128, 0, 128},
  };
  std::vector<float> hsb;
  for (const Case& c : cases) hsb.insert(hsb.end(), {c.h, c.s, c.v});
  // One byte more than the pixels need; it must still hold 0xEE afterwards, which shows that the
  // conversion stops at the count.
  std::vector<std::uint8_t> rgb(3 * std::size(cases) + 1, 0xEE);
  convert(hsb.data(), rgb.data(), static_cast<int32_t>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(rgb[3 * i], cases[i].r) << "hue " << cases[i].h;
    EXPECT_EQ(rgb[3 * i + 1], cases[i].g) << "hue " << cases[i].h;
    EXPECT_EQ(rgb[3 * i + 2], cases[i].b) << "hue " << cases[i].h;
  }
  EXPECT_EQ(rgb.back(), 0xEE);
}

TEST_F(HsbTest, HugeAndUndefinedHuesEndAndGiveBytes) {
  auto* convert = Find<decltype(HSBToRGB)>("HSBToRGB");
  // In float, 1e30 - 360 is still 1e30, so a reduction by repeated subtraction would never finish.
  // Returning from the call at all is therefore part of what is tested.
  const float hsb[] = {1e30f, 100, 100, INFINITY, 100, 100, NAN, NAN, NAN};
  std::uint8_t rgb[9];
  convert(hsb, rgb, 3);
  EXPECT_EQ(rgb[8], 0);  // a saturation and brightness that are not numbers give black
}

TEST_F(HsbTest, RgbToHsbByHand) {
  auto* convert = Find<decltype(RGBToHSB)>("RGBToHSB");
  // Red wins the tie with green; a grey does not stop the walk through the buffer.
  const std::uint8_t rgb[] = {255, 255, 0, 0, 255, 255, 10, 10, 10, 255, 0, 0, 0, 0, 255};
  const float expected[][3] = {
      {60, 100, 100}, {180, 100, 100}, {0, 0, 10.0f / 255 * 100}, {0, 100, 100}, {240, 100, 100}};
  // The extra element holds -7, which is no valid hue, saturation or brightness, so a write past
  // five pixels shows.
  float hsb[15 + 1];
  hsb[15] = -7;
  convert(rgb, hsb, 5);
  for (int i = 0; i < 5; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(hsb[3 * i + k], expected[i][k], 1e-4) << i << "," << k;
  }
  EXPECT_EQ(hsb[15], -7);
}

class TablePathTest : public HostTest {
 protected:
  void SetUp() override {
    folder_ = test_support::MakeScratchFolder("tintara-path");
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A table whose node n holds the bytes n, n + 1, n + 2 (+ n + 3), modulo 256.
  void WriteTable(const char* name, std::uint32_t width, std::uint32_t height, std::uint16_t s) {
    // The zeroed header space comes first and the nodes are appended behind it, s bytes each. 289
    // x 289 gives the 17^4 = 83521 nodes of a CMYK grid, 1089 x 33 the 33^3 = 35937 of an RGB
    // grid.
    std::vector<std::uint8_t> bytes(image::kSeparatedHeaderSize);
    image::WriteSeparatedHeader(bytes.data(), width, height, s);
    for (std::uint32_t n = 0; n < width * height; ++n) {
      for (std::uint32_t k = 0; k < s; ++k) bytes.push_back(static_cast<std::uint8_t>(n + k));
    }
    std::FILE* f = std::fopen((folder_ / name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  std::filesystem::path folder_;
  platform::RecordingFrontEnd frontEnd_;
  // Declared after frontEnd_ because it is built from it, and members are destroyed in reverse
  // order.
  platform::ScopedFrontEnd scoped_{frontEnd_};
};

TEST_F(TablePathTest, LoadsBothGridsForTheLayoutExports) {
  WriteTable("otd.cvt", 289, 289, 3);
  WriteTable("DTO.CVT", 1089, 33, 4);  // names are matched without regard to case
  auto* load = Find<decltype(LoadTableByPath)>("LoadTableByPath");
  ASSERT_EQ(load(folder_.c_str()), 1);
  EXPECT_TRUE(frontEnd_.messages.empty());

  // CMYK (0, 0, 0, 0) is node 0, reversed: 2, 1, 0.
  auto* toRgb = Find<decltype(CmykToRgbPlane2Pix)>("CmykToRgbPlane2Pix");
  const std::uint8_t zero = 0;
  std::uint8_t rgb[3];
  // The tenth argument, 1 here, reverses the three output bytes; the next test passes 0 and gets
  // them in stored order.
  ASSERT_EQ(toRgb(&zero, &zero, &zero, &zero, rgb, 1, 3, 1, 1, 1, 0), 1);
  EXPECT_EQ(rgb[0], 2);
  EXPECT_EQ(rgb[1], 1);
  EXPECT_EQ(rgb[2], 0);

  // RGB (255, 255, 255) is the last node, 35936: its bytes are 35936 + k modulo 256 = 96 + k.
  auto* toCmyk = Find<decltype(RgbToCmykPix2Plane)>("RgbToCmykPix2Plane");
  const std::uint8_t white[3] = {255, 255, 255};
  std::uint8_t c, m, y, k;
  // White is index 32 on each axis: 32 + 33 x 32 + 1089 x 32 = 35936.
  ASSERT_EQ(toCmyk(white, &c, &m, &y, &k, 3, 1, 1, 1), 1);
  EXPECT_EQ(c, 96);
  EXPECT_EQ(m, 97);
  EXPECT_EQ(y, 98);
  EXPECT_EQ(k, 99);
}

TEST_F(TablePathTest, MissingSecondTableKeepsTheFirstLoaded) {
  WriteTable("otd.cvt", 289, 289, 3);
  auto* load = Find<decltype(LoadTableByPath)>("LoadTableByPath");
  // The result covers both tables, so it is 0 although the first was read; the message names the
  // one that was not found.
  EXPECT_EQ(load(folder_.c_str()), 0);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2214);
  EXPECT_EQ(frontEnd_.messages[0].text, "Open file error - " + (folder_ / "dto.cvt").string());

  auto* toRgb = Find<decltype(CmykToRgbPlane2Pix)>("CmykToRgbPlane2Pix");
  // CMYK (16, 0, 0, 0) is node 1 exactly: bytes 1, 2, 3.
  const std::uint8_t c = 16, zero = 0;
  std::uint8_t rgb[3];
  ASSERT_EQ(toRgb(&c, &zero, &zero, &zero, rgb, 1, 3, 1, 1, 0, 0), 1);
  EXPECT_EQ(rgb[0], 1);
  EXPECT_EQ(rgb[1], 2);
  EXPECT_EQ(rgb[2], 3);
}

TEST_F(TablePathTest, RejectedHeaderFailsWithoutAMessage) {
  // Two samples per node is not a table.
  WriteTable("otd.cvt", 289, 289, 2);
  auto* load = Find<decltype(LoadTableByPath)>("LoadTableByPath");
  EXPECT_EQ(load(folder_.c_str()), 0);
  // dto.cvt is absent here too, yet no message names it: loading ends at the rejected first table.
  EXPECT_TRUE(frontEnd_.messages.empty());
}

}  // namespace
