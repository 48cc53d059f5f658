// Feeds any bytes to the command's image readers (TIFF, PNG or JPEG, told apart by the first
// bytes) as a file, and reads every row in bands as the conversion does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "imagefiles/ImageReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = fuzz_support::WriteInput("image", data, size);
  try {
    std::unique_ptr<imagefiles::ImageReader> reader = imagefiles::OpenImage(path);
    const imagefiles::ImageFormat& format = reader->Format();
    constexpr std::uint32_t kBand = 8;
    const std::size_t pixels = std::size_t{format.width} * kBand;
    // The band buffers are the caller's, as large as the header claims; the readers are what
    // is tried here, so a header wider than a 64 MiB band is passed over.
    if (pixels * (imagefiles::Channels(format.space) + 1) > (std::size_t{64} << 20)) return 0;
    std::vector<std::uint8_t> colour(pixels * imagefiles::Channels(format.space));
    std::vector<std::uint8_t> alpha(format.alpha ? pixels : 0);
    for (std::uint32_t row = 0; row < format.height; row += kBand) {
      const std::uint32_t rows = format.height - row < kBand ? format.height - row : kBand;
      reader->ReadRows(colour.data(), alpha.data(), rows);
    }
  } catch (const imagefiles::ImageError&) {
    // A clear refusal is the expected end of most inputs.
  }
  return 0;
}
