// Feeds any bytes to the TIFF reader as a file, then extracts target patches from whatever
// loaded, for both target kinds.

#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "image/TargetScanImage.h"
#include "platform/RecordingFrontEnd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  const std::string& path = fuzz_support::WriteInput("tiff", data, size);
  image::CTargetScanImage scan(size % 2 == 0);
  const int loaded = scan.Load(path);
  if (loaded != 0 && loaded != 1) __builtin_trap();
  // A loaded image holds exactly the bytes its information block describes.
  if (loaded == 1) {
    if (!scan.info || scan.pixels.Size() != scan.info->imageSize ||
        std::uint64_t{scan.info->rowBytes} * scan.info->height != scan.info->imageSize) {
      __builtin_trap();
    }
    scan.ExtractPatches();
  } else if (scan.info || scan.pixels) {
    __builtin_trap();
  }
  return 0;
}
