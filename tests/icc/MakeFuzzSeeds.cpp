// Writes the seeds of the profile fuzz targets: small profiles built with this system's own
// profile code for fuzz_icc_profile, today's tags written by hand (support/V4TagBytes.h) for
// fuzz_icc_tags, and version 4 profiles behind their mode byte for fuzz_profile_model.
//   icc_fuzz_seeds fuzz/corpus/icc_profile fuzz/corpus/icc_tags fuzz/corpus/profile_model

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/File.h"
#include "support/V4TagBytes.h"

namespace {

using icc::IccProfile;
using icc::MakeSignature;

// A seed whose building fails is not a seed worth writing.
void Must(int result) {
  // No caller catches this, so a failed build ends the program. Since main builds its profiles
  // before it saves the first one, no seed has been written by then.
  if (result != icc::kOk) throw std::runtime_error("a seed profile could not be built");
}

// Write runs only if the file could be created, and either failure gives false. The File object
// lives only inside this function, so it is already destroyed when SaveModelSeed reads the same
// path back.
bool Save(IccProfile& profile, const std::string& path) {
  platform::File file;
  return file.Open(path, platform::File::Mode::kCreate) && profile.Write(file) == icc::kOk;
}

// The four curves differ in their entry count, 1, 5, 16 and 0, so that one profile holds a lone
// gamma, two sampled tables and a curve without entries.
void Display(IccProfile& profile) {
  profile.InitHeader(2);
  profile.SetCmmType("TNTR");
  // The length counts the terminator: seven letters and the zero make 8, just as "free" below
  // takes 5.
  Must(profile.SetDescription(8, "display"));
  Must(profile.AddXyz(MakeSignature("rXYZ"), 0.4361f, 0.2225f, 0.0139f));
  Must(profile.AddXyz(MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f));
  Must(profile.AddCurve(MakeSignature("rTRC"), 1, 2.2f, nullptr));
  const std::uint16_t five[5] = {0, 8000, 24000, 44000, 65535};
  Must(profile.AddCurve(MakeSignature("gTRC"), 5, 0.0f, five));
  std::uint16_t sixteen[16];
  // The step of 4369 spans the full 16-bit range evenly, as 15 x 4369 = 65535.
  for (int i = 0; i < 16; ++i) sixteen[i] = static_cast<std::uint16_t>(4369 * i);
  Must(profile.AddCurve(MakeSignature("bTRC"), 16, 0.0f, sixteen));
  Must(profile.AddCurve(MakeSignature("kTRC"), 0, 0.0f, nullptr));
  Must(profile.AddText(MakeSignature("cprt"), 5, "free"));
}

void Printer(IccProfile& profile) {
  profile.InitHeader(3);
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // One 256-entry ramp for each of three channels, end to end. The cast wraps at 256, so entry 256
  // is 0 again and each channel's table maps a value to itself.
  std::vector<std::uint8_t> ramp8(3 * 256);
  for (std::size_t i = 0; i < ramp8.size(); ++i) ramp8[i] = static_cast<std::uint8_t>(i);
  // Two grid points on each of three inputs give 2 x 2 x 2 = 8 nodes, with three output bytes
  // each. This size has to follow the channel and grid counts passed to AddTable.
  std::vector<std::uint8_t> clut8(8 * 3, 77);
  Must(profile.AddTable(MakeSignature("A2B0"), true, identity, 3, 256, 3, 256, 2, ramp8.data(),
                        ramp8.data(), clut8.data()));
  // Four two-entry ramps from 0 to 65535, enough for the four output channels. The three input
  // channels use the same array and need only its first six values.
  const std::uint16_t ramp16[4 * 2] = {0, 65535, 0, 65535, 0, 65535, 0, 65535};
  std::vector<std::uint16_t> clut16(8 * 4, 0x1234);
  Must(profile.AddTable(MakeSignature("B2A0"), false, identity, 3, 2, 4, 2, 2, ramp16, ramp16,
                        clut16.data()));
}

// A 'desc' tag with all three parts, laid out by hand.
void Description(IccProfile& profile) {
  profile.InitHeader(1);
  const std::uint8_t data[] = {'d', 'e', 's', 'c', 0, 0, 0, 0, 0,   0, 0, 4, 'a', 'b', 'c', 0, 0,
                               0,   'e', 'n', 0,   0, 0, 2, 0, 'a', 0, 0, 0, 1,   2,   'a', 0, 0};
  // The data is 34 bytes long, and the 2 extra bytes bring the block to 36, a multiple of four.
  // The loop fills only the 34.
  platform::MemoryBlock block = platform::MemoryBlock::Allocate(sizeof data + 2);
  auto* bytes = static_cast<std::uint8_t*>(block.Lock());
  for (std::size_t i = 0; i < sizeof data; ++i) bytes[i] = data[i];
  // The block is moved into the call, so neither it nor the pointer from Lock should be used
  // afterwards. The size passed is that of the data, 34, without the padding.
  Must(profile.SetTag(MakeSignature("desc"), std::move(block), sizeof data));
}

// A version 4 display profile: 'mluc' description, 'para' curves, 'chad' and 'chrm'.
void VersionFourDisplay(IccProfile& profile) {
  using test_support::ParaTag;
  using test_support::TagWriter;
  profile.InitHeader(2);
  // Edits a copy of the header and hands it back, so the other fields keep what InitHeader gave
  // them; it therefore has to come after that call. The bytes 4 and 0x30 stand for version 4.3.
  profile.CopyHeader([&] {
    icc::IccHeader header = profile.Header();
    header.version[0] = 4;
    header.version[1] = 0x30;
    return header;
  }());
  test_support::PutTag(profile, "desc", test_support::MlucTag({{"en", "US", u"version 4"}}));
  Must(profile.AddXyz(MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f));
  Must(profile.AddXyz(MakeSignature("rXYZ"), 0.4361f, 0.2225f, 0.0139f));
  Must(profile.AddXyz(MakeSignature("gXYZ"), 0.3851f, 0.7169f, 0.0971f));
  Must(profile.AddXyz(MakeSignature("bXYZ"), 0.1431f, 0.0606f, 0.7141f));
  // The five numbers are the sRGB curve rounded to four places: 0.9479 is 1 / 1.055, 0.0521 is
  // 0.055 / 1.055 and 0.0774 is 1 / 12.92.
  test_support::PutTag(profile, "rTRC", ParaTag(3, {2.4, 0.9479, 0.0521, 0.0774, 0.0405}));
  test_support::PutTag(profile, "gTRC", ParaTag(0, {2.2}));
  test_support::PutTag(profile, "bTRC", ParaTag(4, {2.6, 0.9, 0.1, 0.5, 0.3, 0.05, 0.02}));
  test_support::PutTag(profile, "chad", test_support::ChadTag());
  test_support::PutTag(profile, "chrm",
                       TagWriter("chrm").U16(1).U16(1).U32(0xA3D7).U32(0x547B).bytes);
}

// A version 4 CMYK printer with an 'mAB ' and an 'mBA ' of three grid points per axis.
void VersionFourPrinter(IccProfile& profile) {
  profile.InitHeader(3);
  // Three points per axis give 3^4 = 81 nodes for four inputs and 3^3 = 27 for three, times the
  // output channels. The sizes must match the counts given to IdentityCurvesLutTag below.
  std::vector<std::uint16_t> forward(81 * 3), inverse(27 * 4);
  // The product exceeds 16 bits from i = 81 on, where 65691 wraps to 155, so the table is no plain
  // ramp. The inverse table stays below the limit: 107 x 607 = 64949.
  for (std::size_t i = 0; i < forward.size(); ++i) forward[i] = static_cast<std::uint16_t>(i * 811);
  for (std::size_t i = 0; i < inverse.size(); ++i) inverse[i] = static_cast<std::uint16_t>(i * 607);
  test_support::PutTag(profile, "A2B0",
                       test_support::IdentityCurvesLutTag("mAB ", 4, 3, 3, forward));
  test_support::PutTag(profile, "B2A0",
                       test_support::IdentityCurvesLutTag("mBA ", 3, 4, 3, inverse));
  test_support::PutTag(profile, "desc", test_support::MlucTag({{"de", "DE", u"Drucker"}}));
}

bool SaveBytes(const std::vector<std::uint8_t>& bytes, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state and makes the write do nothing, so this one
  // test reports both errors.
  return static_cast<bool>(out);
}

// The profile behind the fuzz_profile_model mode byte.
bool SaveModelSeed(IccProfile& profile, std::uint8_t mode, const std::string& path) {
  // Write needs a platform::File, so the profile goes through a temporary file beside the seed,
  // which is removed once its bytes are read.
  const std::string file = path + ".icc";
  if (!Save(profile, file)) return false;
  std::ifstream in(file, std::ios::binary);
  // The braces matter: they make one element with the value of mode, while parentheses would make
  // that many zero bytes.
  std::vector<std::uint8_t> bytes{mode};
  // Stream buffer iterators take the bytes as they are, without skipping those that look like
  // blanks; the empty braces are the end iterator.
  bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), {});
  std::remove(file.c_str());
  return SaveBytes(bytes, path);
}

bool SaveTagSeeds(const std::string& folder) {
  using test_support::ParaTag;
  using test_support::TagWriter;
  std::vector<std::uint16_t> inverse(27 * 4, 0x4000);
  // Each entry is a bare tag without a profile around it, and its name becomes the file name. The
  // five 'para' entries cover function types 0 to 4, with 1, 3, 4, 5 and 7 parameters.
  const std::pair<const char*, std::vector<std::uint8_t>> seeds[] = {
      {"para0", ParaTag(0, {2.2})},
      {"para1", ParaTag(1, {2.0, 1.5, -0.3})},
      {"para2", ParaTag(2, {1.8, 1.2, -0.2, 0.1})},
      {"para3", ParaTag(3, {2.4, 0.9479, 0.0521, 0.0774, 0.0405})},
      {"para4", ParaTag(4, {2.6, 0.9, 0.1, 0.5, 0.3, 0.05, 0.02})},
      {"mluc", test_support::MlucTag({{"de", "DE", u"Farbe"}, {"en", "US", u"Colour \u00e9"}})},
      {"sf32", TagWriter("sf32").S15(1.0478).S15(0.0229).S15(-0.0501).bytes},
      {"sig", TagWriter("sig ").Text("CRT ").bytes},
      {"view", test_support::ViewTag()},
      {"meas", test_support::MeasTag()},
      {"chrm", test_support::ChrmTag()},
      {"mAB", test_support::MabTag()},
      {"mBA", test_support::IdentityCurvesLutTag("mBA ", 3, 4, 3, inverse)},
  };
  for (const auto& [name, bytes] : seeds) {
    if (!SaveBytes(bytes, folder + "/" + name)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name and three folders make four. Wrong usage returns 2, a failed write 1.
  if (argc != 4) {
    std::fprintf(stderr, "usage: icc_fuzz_seeds PROFILE-FOLDER TAG-FOLDER MODEL-FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string modelFolder = argv[3];
  IccProfile display, printer, description, empty, v4Display, v4Printer;
  Display(display);
  Printer(printer);
  Description(description);
  // Only a header is set up here, which gives a seed with no tags added.
  empty.InitHeader(2);
  VersionFourDisplay(v4Display);
  VersionFourPrinter(v4Printer);
  // The chain stops at the first failure and leaves the files already written in place.
  const bool saved =
      Save(display, folder + "/display.icc") && Save(printer, folder + "/printer.icc") &&
      Save(description, folder + "/description.icc") && Save(empty, folder + "/empty.icc") &&
      Save(v4Display, folder + "/v4-display.icc") && Save(v4Printer, folder + "/v4-printer.icc") &&
      SaveTagSeeds(argv[2]) &&
      SaveModelSeed(v4Display, 0x00, modelFolder + "/v4-display-forward-mode0") &&
      SaveModelSeed(v4Display, 0x08, modelFolder + "/v4-display-reader") &&
      SaveModelSeed(v4Printer, 0x02, modelFolder + "/v4-printer-forward-mode2") &&
      SaveModelSeed(v4Printer, 0x05, modelFolder + "/v4-printer-inverse-mode1");
  if (!saved) {
    std::fprintf(stderr, "icc_fuzz_seeds: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
