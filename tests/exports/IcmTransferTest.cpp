// GetProfileColorSpace and ICM_ColorTransfer through dlopen, on peer profiles: the class and
// space answers, the slot-and-mode choice of every pair of classes (the file it writes is the
// table that the builder writes for the expected slots and mode), the messages, and a host that
// builds tables with the transfer, loads them with INITIALIZE and converts.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"
#include "pravex.h"
#include "support/ScratchFolder.h"
#include "system/SampleGrids.h"
#include "system/TableBuilder.h"
#include "system/TableBuilderProfiles.h"

namespace {

using namespace table_builder_test;

// Runs the profile exports on real and made-up profiles and compares each table they write, byte
// for byte, with one that TableBuilder makes in the test process. Every test starts from a fresh
// scratch tree: sample grids in "color", altered profiles in "profiles", and output files at the
// root or in folders of their own. Messages go to a recording front end, so a test can check both
// the result and what the user would be told. The last test follows the whole route of a host,
// from profiles to tables to converted pixels.
class IcmTransferTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = ::dlopen(TINTARA_BIN_DIR "/libpravex.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << ::dlerror();
  }
  static void TearDownTestSuite() { ::dlclose(library_); }

  template <class F>
  static F* Find(const char* name) {
    // The lookup result is not checked here; the callers assert that the pointer is not null
    // before they use it.
    return reinterpret_cast<F*>(::dlsym(library_, name));
  }

  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-icm");
    // Removes what an earlier run may have left under the same name, since the tests rely on which
    // files exist.
    fs::remove_all(root_);
    fs::create_directories(root_ / "color");
    fs::create_directories(root_ / "profiles");
    // WriteSampleGrids makes its own assertions; the wrapper ends SetUp if one of them fails
    // fatally, rather than going on without grids.
    ASSERT_NO_FATAL_FAILURE(WriteSampleGrids(root_ / "color"));
    transfer_ = Find<decltype(ICM_ColorTransfer)>("ICM_ColorTransfer");
    colorSpace_ = Find<decltype(GetProfileColorSpace)>("GetProfileColorSpace");
    ASSERT_NE(transfer_, nullptr);
    ASSERT_NE(colorSpace_, nullptr);
    scanner_ = ScannerProfile(root_ / "profiles");
    printer_ = PrinterProfile();
    secondPrinter_ = SecondPrinterProfile();
    // A display profile relabelled with the device class 'prtr' serves as an RGB printer, which
    // separates the effect of the class from that of the colour space.
    rgbPrinter_ = WithClass(kDisplayProfile, root_ / "profiles", "rgbprinter.icm", "prtr");
    // This one is read from the system's colour folder, so it must be installed on the machine
    // that runs the tests.
    clayDisplay_ = "/usr/share/color/argyll/ref/ClayRGB1998.icm";
    // Kept so that TearDown can check that no call left the process in another working directory.
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    // Injected faults outlive a test that ends early at a failed assertion, so they are cleared
    // before anything else.
    platform::MemoryFaults::Reset();
    EXPECT_EQ(fs::current_path(), cwd_);
    fs::remove_all(root_);
  }

  std::string Out(const std::string& name) const { return (root_ / name).string(); }
  std::string Colour() const { return (root_ / "color").string(); }

  // The builder's table for the slots and the mode, written in-process to `path`.
  std::string Expected(colour_system::TableMode mode, const std::string& input,
                       const std::string& display, const std::string& output,
                       const std::string& path) {
    // Both folders point at the sample grids, while the alternate path sends the finished table to
    // `path`, so that the source folder gains no file.
    colour_system::TablePaths state;
    state.colourFolder = Colour();
    state.tableFolder = Colour();
    state.useAlternateTablePath = true;
    state.alternateTablePath = path;
    colour_system::TableBuilder builder(state);
    // The caller names the slots directly, with an empty string for a slot that the mode does not
    // use. This keeps the expected table independent of how the transfer chooses slots.
    builder.inputProfilePath = input;
    builder.displayProfilePath = display;
    builder.outputProfilePath = output;
    builder.mode = mode;
    // The order matters: the buffers receive the sample grid, and the conversion works from that
    // grid. Each step reports success as 1.
    EXPECT_EQ(builder.AllocateBuffers(), 1);
    EXPECT_EQ(builder.ReadSampleGrid(), 1);
    EXPECT_EQ(builder.ConvertAndWrite(), 1);
    return ReadText(path);
  }

  static inline void* library_ = nullptr;
  decltype(&ICM_ColorTransfer) transfer_ = nullptr;
  decltype(&GetProfileColorSpace) colorSpace_ = nullptr;
  fs::path root_;
  fs::path cwd_;
  std::string scanner_, printer_, secondPrinter_, rgbPrinter_, clayDisplay_;
  platform::RecordingFrontEnd frontEnd_;
  platform::ScopedFrontEnd scoped_{frontEnd_};
};

// A profile of our own with the device class and, unless `description` is null, a 'desc'.
std::string OwnProfile(const fs::path& folder, const char* name, const char* deviceClass,
                       const char* description) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  // This is a copy, so the changed device class takes effect only once CopyHeader puts the header
  // back.
  icc::IccHeader header = profile.Header();
  header.deviceClass = icc::MakeSignature(deviceClass);
  profile.CopyHeader(header);
  if (description != nullptr) {
    // The length counts the closing null: "link" is passed as 5.
    EXPECT_EQ(profile.SetDescription(
                  static_cast<std::uint32_t>(std::string(description).size() + 1), description),
              0);
  }
  const std::string path = (folder / name).string();
  platform::File file;
  EXPECT_TRUE(file.Open(path, platform::File::Mode::kCreate));
  EXPECT_EQ(profile.Write(file), 0);
  return path;
}

TEST_F(IcmTransferTest, ProfileColorSpace) {
  struct Case {
    std::string path;
    int32_t result, data, connection;
  };
  // The data space answers 0 for RGB and 1 for CMYK, the connection space 0 for Lab and 1 for XYZ.
  // The refused rows show that a display profile without a description fails just as an abstract
  // profile, a device link or a missing file does.
  const Case cases[] = {
      {printer_, 1, 1, 0},         // CMYK printer, Lab connection
      {kDisplayProfile, 1, 0, 1},  // RGB display, XYZ connection
      {OwnProfile(root_ / "profiles", "nodesc.icm", "mntr", nullptr), 0, -1, -1},
      {OwnProfile(root_ / "profiles", "abstract.icm", "abst", "abstract"), 0, -1, -1},
      {OwnProfile(root_ / "profiles", "link.icm", "link", "link"), 0, -1, -1},
      {Out("missing.icm"), 0, -1, -1},
  };
  for (const Case& c : cases) {
    // Neither 7 is a possible answer, so the checks below also prove that both outputs are written
    // on failure, as -1.
    int32_t data = 7;
    int32_t connection = 7;
    EXPECT_EQ(colorSpace_(c.path.c_str(), &data, &connection), c.result) << c.path;
    EXPECT_EQ(data, c.data) << c.path;
    EXPECT_EQ(connection, c.connection) << c.path;
  }
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(IcmTransferTest, SlotsAndModeFollowTheClasses) {
  using enum colour_system::TableMode;
  struct Case {
    const char* what;
    std::string first, second;
    colour_system::TableMode mode;
    std::string input, display, output;  // the expected slots
    std::uintmax_t size;
  };
  // A 212-byte header, then the nodes. 289 x 17 = 17^3 = 4913 nodes of 3 bytes make 14951 bytes in
  // all; 289 x 289 = 17^4 = 83521 nodes make 250775.
  const std::uintmax_t mode0 = 212 + 289 * 17 * 3;
  const std::uintmax_t mode2 = 212 + 289 * 289 * 3;
  // The colour spaces of the pair choose the mode, and the mode the slots. RGB to RGB fills input
  // and display in order; RGB to CMYK fills display and output in order. CMYK to RGB crosses over:
  // the first profile goes to output and the second to display. The 4-byte tables have 143960
  // bytes from RGB and 334296 from CMYK.
  const Case cases[] = {
      {"scanner, display", scanner_, kDisplayProfile, kRgbToDisplay, scanner_, kDisplayProfile, "",
       mode0},
      {"scanner, printer", scanner_, printer_, kRgbToDevice, "", scanner_, printer_,
       212 + 1089 * 33 * 4},
      {"display, printer", kDisplayProfile, printer_, kRgbToDevice, "", kDisplayProfile, printer_,
       212 + 1089 * 33 * 4},
      {"RGB printer, display", rgbPrinter_, clayDisplay_, kRgbToDisplay, rgbPrinter_, clayDisplay_,
       "", mode0},
      {"CMYK printer, display", printer_, kDisplayProfile, kCmykToDisplay, "", kDisplayProfile,
       printer_, mode2},
      {"display, display", clayDisplay_, kDisplayProfile, kRgbToDisplay, clayDisplay_,
       kDisplayProfile, "", mode0},
      {"RGB printer, CMYK printer", rgbPrinter_, printer_, kRgbToDevice, "", rgbPrinter_, printer_,
       212 + 1089 * 33 * 4},
      {"CMYK printer, RGB printer", printer_, rgbPrinter_, kCmykToDisplay, "", rgbPrinter_,
       printer_, mode2},
      {"RGB printer, RGB printer", rgbPrinter_, rgbPrinter_, kRgbToDisplay, rgbPrinter_,
       rgbPrinter_, "", mode0},
      // As the table stands: the first fills the display slot, the second the output slot.
      {"CMYK printer, CMYK printer", printer_, secondPrinter_, kCmykToDevice, "", printer_,
       secondPrinter_, 212 + 289 * 289 * 4},
  };
  for (const Case& c : cases) {
    const std::string out = Out("out.tbl");
    // Without this, a table left by the previous row could pass for the one this row should write.
    fs::remove(out);
    ASSERT_EQ(transfer_(Colour().c_str(), c.first.c_str(), c.second.c_str(), out.c_str()), 1)
        << c.what;
    // The streamed text is evaluated only when the expectation fails, which is when messages[0]
    // exists.
    EXPECT_TRUE(frontEnd_.messages.empty()) << c.what << ": " << frontEnd_.messages[0].text;
    ASSERT_EQ(fs::file_size(out), c.size) << c.what;
    // The expected table is written beside out.tbl at the root, so it does not disturb the file
    // count taken in the source folder below.
    EXPECT_EQ(ReadText(out), Expected(c.mode, c.input, c.display, c.output, Out("expected.tbl")))
        << c.what;
    // Only the one table: nothing beside the sample grids in the source folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "color"), fs::directory_iterator()), 3)
        << c.what;
  }
  // The two printers give different tables in either order, so the mode-3 row pins the slots.
  EXPECT_NE(Expected(kCmykToDevice, "", printer_, secondPrinter_, Out("a.tbl")),
            Expected(kCmykToDevice, "", secondPrinter_, printer_, Out("b.tbl")));
}

TEST_F(IcmTransferTest, RefusalsAndTheirMessages) {
  const std::string missing = Out("missing.icm");
  // The last argument changes the data colour space as well, giving a printer that is neither RGB
  // nor CMYK.
  const std::string gray = WithClass(printer_, root_ / "profiles", "gray.icm", "prtr", "GRAY");
  const std::string abstract = OwnProfile(root_ / "profiles", "abstract.icm", "abst", "abstract");
  struct Case {
    const char* what;
    std::string first, second;
    int32_t result;
    std::string text;  // empty: no message
    platform::Icon icon;
  };
  // A result of 1 does not mean that a table was written: two scanners and a gray printer both
  // return 1 and leave no file. The texts say, in turn, that the first or the second profile
  // cannot be opened, that the second may not be a scanner, and that two scanners are not
  // converted. The gray and abstract rows end without any message.
  const Case cases[] = {
      {"first missing", missing, kDisplayProfile, 0, "无法打开第一个PROFILE文件！",
       platform::Icon::kNone},
      {"second missing", kDisplayProfile, missing, 0, "无法打开第二个PROFILE文件！",
       platform::Icon::kNone},
      {"display, scanner", kDisplayProfile, scanner_, 0,
       "第二个PROFILE文件类型不能为扫描仪，转换失败！", platform::Icon::kNone},
      {"printer, scanner", printer_, scanner_, 0, "第二个PROFILE文件类型不能为扫描仪，转换失败！",
       platform::Icon::kNone},
      {"scanner, scanner", scanner_, scanner_, 1, "所选PROFILE均为扫描仪类型，不予转换",
       platform::Icon::kStop},
      {"printer, gray printer", printer_, gray, 1, "", platform::Icon::kNone},
      {"abstract, display", abstract, kDisplayProfile, 0, "", platform::Icon::kNone},
  };
  for (const Case& c : cases) {
    frontEnd_.messages.clear();
    const std::string out = Out("out.tbl");
    EXPECT_EQ(transfer_(Colour().c_str(), c.first.c_str(), c.second.c_str(), out.c_str()), c.result)
        << c.what;
    EXPECT_FALSE(fs::exists(out)) << c.what;
    if (c.text.empty()) {
      EXPECT_TRUE(frontEnd_.messages.empty()) << c.what;
      continue;
    }
    // An assertion rather than an expectation, because the lines below index the first message.
    ASSERT_EQ(frontEnd_.messages.size(), 1u) << c.what;
    EXPECT_EQ(frontEnd_.messages[0].text, c.text) << c.what;
    EXPECT_EQ(frontEnd_.messages[0].icon, c.icon) << c.what;
    EXPECT_EQ(frontEnd_.messages[0].buttons, platform::Buttons::kOk) << c.what;
  }
}

TEST_F(IcmTransferTest, BuilderFailuresEndTheTransfer) {
  const std::string out = Out("out.tbl");
  // No grid buffers on either try. Reading the two profiles allocates and locks first, so
  // the faults are placed by counting: the first allocation whose single failure the transfer
  // survives is the grid's (its retry succeeds); then the lock whose failure joins it.
  const auto run = [&] {
    frontEnd_.messages.clear();
    const int32_t result =
        transfer_(Colour().c_str(), scanner_.c_str(), kDisplayProfile.c_str(), out.c_str());
    platform::MemoryFaults::Reset();
    return result;
  };
  int gridAllocation = 1;
  // A try that fails or shows a message hit an allocation made while the profiles were read, and
  // the search moves on. The bound of 400 ends the search if no try gets through.
  for (; gridAllocation < 400; ++gridAllocation) {
    platform::MemoryFaults::FailAllocation(gridAllocation);
    if (run() == 1 && frontEnd_.messages.empty()) break;
  }
  ASSERT_LT(gridAllocation, 400);
  bool reported = false;
  // The allocation fault stays at the grid while the lock fault moves forward one call at a time.
  // The search ends at the first lock that gives message 2212 alone, the sign that both tries for
  // the grid buffers failed.
  for (int lock = 1; lock < 400 && !reported; ++lock) {
    // Tries whose faults the transfer survives write a table, which would spoil the check that the
    // reported failure leaves none.
    fs::remove(out);
    platform::MemoryFaults::FailAllocation(gridAllocation);
    platform::MemoryFaults::FailLock(lock);
    const int32_t result = run();
    if (frontEnd_.messages.size() == 1 && frontEnd_.messages[0].id == 2212) {
      reported = true;
      EXPECT_EQ(result, 0);
      EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kStop);
      EXPECT_FALSE(fs::exists(out));
    }
  }
  // If no lock gave the message, the checks inside the loop never ran; this makes that a failure.
  EXPECT_TRUE(reported);

  // The sample grid comes from the source folder itself.
  frontEnd_.messages.clear();
  // This folder exists but holds only profiles, so the transfer gets as far as opening the grid
  // and names the full path it tried.
  const std::string elsewhere = (root_ / "profiles").string();
  EXPECT_EQ(transfer_(elsewhere.c_str(), scanner_.c_str(), kDisplayProfile.c_str(), out.c_str()),
            0);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].text, "Can't open file:" + elsewhere + "/itd.org");
  EXPECT_FALSE(fs::exists(out));
}

// --- a host -------------------------------------------------------------------------------

// The node bytes of a table file: after the 212-byte header.
std::vector<std::uint8_t> Nodes(const std::string& path) {
  const std::string bytes = ReadText(path);
  // Needs a file of at least 212 bytes. The characters are converted to unsigned bytes, so values
  // above 127 compare correctly with converted pixels.
  return std::vector<std::uint8_t>(bytes.begin() + 212, bytes.end());
}

TEST_F(IcmTransferTest, HostBuildsLoadsAndConverts) {
  const fs::path host = root_ / "bin";
  const fs::path tableFolder = root_ / "tables";
  fs::create_directories(host);
  fs::create_directories(tableFolder);
  const std::string dto = (tableFolder / "dto.cvt").string();
  const std::string otd = (tableFolder / "otd.cvt").string();
  // The two directions need separate tables: display to printer gives dto.cvt for RGBTOCMYK,
  // printer to display gives otd.cvt for CMYKTORGB.
  ASSERT_EQ(transfer_(Colour().c_str(), kDisplayProfile.c_str(), printer_.c_str(), dto.c_str()), 1);
  ASSERT_EQ(transfer_(Colour().c_str(), printer_.c_str(), kDisplayProfile.c_str(), otd.c_str()), 1);
  const auto rgbToCmyk = Find<decltype(RGBTOCMYK)>("RGBTOCMYK");
  const auto cmykToRgb = Find<decltype(CMYKTORGB)>("CMYKTORGB");
  ASSERT_NE(rgbToCmyk, nullptr);
  ASSERT_NE(cmykToRgb, nullptr);

  const std::string hostFolder = host.string();
  const std::string tables = tableFolder.string();
  // The braces zero every field, so INITIALIZE sees no pixel buffers, only the two folders.
  ConversionRequest request{};
  request.hostFolder = hostFolder.c_str();
  request.tableFolder = tables.c_str();
  uint16_t status = 0;
  // Each export is initialised by its own call before it converts.
  ASSERT_EQ(rgbToCmyk(INITIALIZE, &request, &status), 1);
  ASSERT_EQ(status, STATUS_DONE);
  ASSERT_EQ(cmykToRgb(INITIALIZE, &request, &status), 1);
  ASSERT_EQ(status, STATUS_DONE);

  // RGB at node values (8 i, 255 standing for node 32) lands on the nodes themselves.
  const std::vector<std::uint8_t> dtoNodes = Nodes(dto);
  std::vector<std::uint8_t> rgb;
  std::vector<std::size_t> rgbNodes;
  // Nine blue, five green and seventeen red steps give 765 pixels. Red runs fastest in the node
  // index: steps (2, 8, 4) are the pixel (16, 64, 32) and node 2 + 33 x 8 + 1089 x 4 = 4622.
  for (int b = 0; b <= 32; b += 4) {
    for (int g = 0; g <= 32; g += 8) {
      for (int r = 0; r <= 32; r += 2) {
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(std::min(8 * r, 255)),
                               static_cast<std::uint8_t>(std::min(8 * g, 255)),
                               static_cast<std::uint8_t>(std::min(8 * b, 255))});
        rgbNodes.push_back(static_cast<std::size_t>(r) + 33 * g + 1089 * b);
      }
    }
  }
  // All pixels form a single row, so the row sizes are simply 3 and 4 bytes times the count.
  const auto count = static_cast<uint32_t>(rgbNodes.size());
  std::vector<std::uint8_t> cmyk(4 * count);
  request.source = rgb.data();
  request.destination = cmyk.data();
  request.sourceRowBytes = 3 * count;
  request.destRowBytes = 4 * count;
  request.width = count;
  request.height = 1;
  ASSERT_EQ(rgbToCmyk(CONVERT_PIX2PIX, &request, &status), 1);
  ASSERT_EQ(status, STATUS_DONE);
  for (std::size_t i = 0; i < rgbNodes.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      // Exact equality is right here: on a node, interpolation has nothing to blend in from its
      // neighbours.
      ASSERT_EQ(cmyk[4 * i + k], dtoNodes[4 * rgbNodes[i] + k]) << "RGB node " << rgbNodes[i];
    }
  }

  // CMYK at 16 i, i below 16, lands on the nodes of the 17^4 grid.
  const std::vector<std::uint8_t> otdNodes = Nodes(otd);
  std::vector<std::uint8_t> ink;
  std::vector<std::size_t> inkNodes;
  // Index 16 is left out because 16 x 16 = 256 does not fit in a byte. The steps give 4 x 6 x 6 x
  // 8 = 1152 inks.
  for (int k = 0; k < 16; k += 5) {
    for (int y = 0; y < 16; y += 3) {
      for (int m = 0; m < 16; m += 3) {
        for (int c = 0; c < 16; c += 2) {
          ink.insert(ink.end(),
                     {static_cast<std::uint8_t>(16 * c), static_cast<std::uint8_t>(16 * m),
                      static_cast<std::uint8_t>(16 * y), static_cast<std::uint8_t>(16 * k)});
          inkNodes.push_back(static_cast<std::size_t>(c) + 17 * m + 289 * y + 4913 * k);
        }
      }
    }
  }
  const auto inks = static_cast<uint32_t>(inkNodes.size());
  std::vector<std::uint8_t> display(3 * inks);
  // The request is reused: the folders and the height of 1 stay as set, and only the buffers, row
  // sizes and width change.
  request.source = ink.data();
  request.destination = display.data();
  request.sourceRowBytes = 4 * inks;
  request.destRowBytes = 3 * inks;
  request.width = inks;
  ASSERT_EQ(cmykToRgb(CONVERT_PIX2PIX, &request, &status), 1);
  ASSERT_EQ(status, STATUS_DONE);
  for (std::size_t i = 0; i < inkNodes.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(display[3 * i + c], otdNodes[3 * inkNodes[i] + c]) << "CMYK node " << inkNodes[i];
    }
  }
  // Paper white shows light, full ink dark.
  EXPECT_GT(otdNodes[0] + otdNodes[1] + otdNodes[2], 3 * 200);
  // Index 16 on all four axes is node 16 x 5220 = 83520, the last of the grid, at byte 250560.
  const std::size_t black = 3 * (16 + 17 * 16 + 289 * 16 + 4913 * 16);
  EXPECT_LT(otdNodes[black] + otdNodes[black + 1] + otdNodes[black + 2], 3 * 40);
  EXPECT_TRUE(frontEnd_.messages.empty());
}

}  // namespace
