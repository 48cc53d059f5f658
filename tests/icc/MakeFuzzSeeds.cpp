// Writes the seed profiles of the fuzz_icc_profile target into the folder given: small
// profiles built with this system's own profile code.
//   icc_fuzz_seeds fuzz/corpus/icc_profile

#include <cstdio>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/File.h"

namespace {

using icc::IccProfile;
using icc::MakeSignature;

bool Save(IccProfile& profile, const std::string& path) {
  platform::File file;
  return file.Open(path, platform::File::Mode::kCreate) && profile.Write(file) == icc::kOk;
}

void Display(IccProfile& profile) {
  profile.InitHeader(2);
  profile.SetCmmType("TNTR");
  profile.SetDescription(8, "display");
  profile.AddXyz(MakeSignature("rXYZ"), 0.4361f, 0.2225f, 0.0139f);
  profile.AddXyz(MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f);
  profile.AddCurve(MakeSignature("rTRC"), 1, 2.2f, nullptr);
  const std::uint16_t five[5] = {0, 8000, 24000, 44000, 65535};
  profile.AddCurve(MakeSignature("gTRC"), 5, 0.0f, five);
  std::uint16_t sixteen[16];
  for (int i = 0; i < 16; ++i) sixteen[i] = static_cast<std::uint16_t>(4369 * i);
  profile.AddCurve(MakeSignature("bTRC"), 16, 0.0f, sixteen);
  profile.AddCurve(MakeSignature("kTRC"), 0, 0.0f, nullptr);
  profile.AddText(MakeSignature("cprt"), 5, "free");
}

void Printer(IccProfile& profile) {
  profile.InitHeader(3);
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<std::uint8_t> ramp8(3 * 256);
  for (std::size_t i = 0; i < ramp8.size(); ++i) ramp8[i] = static_cast<std::uint8_t>(i);
  std::vector<std::uint8_t> clut8(8 * 3, 77);
  profile.AddTable(MakeSignature("A2B0"), true, identity, 3, 256, 3, 256, 2, ramp8.data(),
                   ramp8.data(), clut8.data());
  const std::uint16_t ramp16[4 * 2] = {0, 65535, 0, 65535, 0, 65535, 0, 65535};
  std::vector<std::uint16_t> clut16(8 * 4, 0x1234);
  profile.AddTable(MakeSignature("B2A0"), false, identity, 3, 2, 4, 2, 2, ramp16, ramp16,
                   clut16.data());
}

// A 'desc' tag with all three parts, laid out by hand.
void Description(IccProfile& profile) {
  profile.InitHeader(1);
  const std::uint8_t data[] = {'d', 'e', 's', 'c', 0, 0, 0, 0, 0,   0, 0, 4, 'a', 'b', 'c', 0, 0,
                               0,   'e', 'n', 0,   0, 0, 2, 0, 'a', 0, 0, 0, 1,   2,   'a', 0, 0};
  platform::MemoryBlock block = platform::MemoryBlock::Allocate(sizeof data + 2);
  auto* bytes = static_cast<std::uint8_t*>(block.Lock());
  for (std::size_t i = 0; i < sizeof data; ++i) bytes[i] = data[i];
  profile.SetTag(MakeSignature("desc"), std::move(block), sizeof data);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icc_fuzz_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  IccProfile display, printer, description, empty;
  Display(display);
  Printer(printer);
  Description(description);
  empty.InitHeader(2);
  const bool saved =
      Save(display, folder + "/display.icc") && Save(printer, folder + "/printer.icc") &&
      Save(description, folder + "/description.icc") && Save(empty, folder + "/empty.icc");
  if (!saved) {
    std::fprintf(stderr, "icc_fuzz_seeds: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
