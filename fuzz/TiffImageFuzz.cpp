// Feeds any bytes to the TIFF reader as a file, then extracts target patches from whatever
// loaded, for both target kinds.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "image/TargetScanImage.h"
#include "platform/RecordingFrontEnd.h"

namespace {

const std::string& Path() {
  static const std::string path = [] {
    char name[] = "/tmp/tintara-fuzz-tiff-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  if (std::FILE* file = std::fopen(Path().c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  image::CTargetScanImage scan(size % 2 == 0);
  const int loaded = scan.Load(Path());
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
