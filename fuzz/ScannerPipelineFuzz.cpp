// Feeds the input profile computation what follows the patch extraction of a target scan: the
// first 864 bytes are the averaged patch colours (22 greys, 12 rows of 22 chromatic patches,
// white and black), the rest is the reference file, read from memory. The model is fitted,
// the 65 x 65 x 65 grid sampled and the tags set.

#include <cstdint>
#include <cstring>

#include "create/CreateProfile.h"
#include "create/InputProfile.h"
#include "icc/IccProfile.h"
#include "platform/File.h"
#include "platform/RecordingFrontEnd.h"

namespace {

using create::CCreateInputProf;

constexpr std::size_t kPatchBytes =
    sizeof(CCreateInputProf::greyRgb) + sizeof(CCreateInputProf::chromaticRgb) + 3 + 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kPatchBytes) return 0;
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  // A reflective target: "Refl57.REF" is the reference file.
  platform::MemoryFiles::Add("/fuzz/color/Refl57.REF", {data + kPatchBytes, size - kPatchBytes});

  icc::IccProfile profile;
  profile.InitHeader(create::kInputDevice);
  CCreateInputProf creation;
  const std::uint8_t* at = data;
  std::memcpy(creation.greyRgb, at, sizeof creation.greyRgb);
  at += sizeof creation.greyRgb;
  std::memcpy(creation.chromaticRgb, at, sizeof creation.chromaticRgb);
  at += sizeof creation.chromaticRgb;
  std::memcpy(creation.whiteRgb, at, 3);
  std::memcpy(creation.blackRgb, at + 3, 3);
  if (creation.ReadReference("/fuzz/color", profile) && creation.BuildGrid()) {
    creation.AddTags(profile);
  }
  platform::MemoryFiles::Clear();
  return 0;
}
