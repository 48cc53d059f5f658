// tintara tiff info: what the TIFF reader takes from a file.

#include <cstdio>
#include <stdexcept>
#include <string>

#include "cli/Command.h"
#include "image/TiffImage.h"
#include "platform/Exception.h"

namespace cli {
namespace {

int Tiff(const Context&, const Options& options) {
  const auto& args = options.Positional();
  if (args.size() != 2 || args[0] != "info") throw UsageError("tiff takes info FILE");
  image::CClrTiffImage image;
  int loaded = 0;
  try {
    // An exception from the reader is turned into a standard one with the same text; a plain
    // failure comes back as a result other than 1.
    loaded = image.Load(args[1]);
  } catch (const platform::Exception& error) {
    throw std::runtime_error(error.What());
  }
  // Load has told why; a file that cannot be opened fails silently.
  if (loaded != 1) throw std::runtime_error("cannot load " + args[1]);
  // Dereferenced only after Load has returned 1; the test above has to stay in front of it.
  const image::ImageInfo& info = *image.info;
  std::printf("imageSize: %u\nwidth: %u\nheight: %u\nimageKind: %u\nsamplesPerPixel: %u\n",
              info.imageSize, info.width, info.height, unsigned{info.imageKind},
              unsigned{info.samplesPerPixel});
  std::printf("bitsPerSample:");
  // A sample count of 0 still shows the first entry, and the loop also stops at kMaxSamples,
  // whatever count the file states. A count of 3 prints three numbers, such as "8 8 8".
  const unsigned shown = info.samplesPerPixel == 0 ? 1u : info.samplesPerPixel;
  for (unsigned s = 0; s < shown && s < image::kMaxSamples; ++s) {
    std::printf(" %u", unsigned{info.bitsPerSample[s]});
  }
  // Each resolution is printed as its two stored numbers, not as a quotient, so a second number of
  // 0 causes no division by zero.
  std::printf("\nrowBytes: %u\nxResolution: %u/%u\nyResolution: %u/%u\n", info.rowBytes,
              info.xResolution[0], info.xResolution[1], info.yResolution[0], info.yResolution[1]);
  // Images without a palette get no such line, so a script must not count on it.
  if (!image.palette.empty()) std::printf("palette: %zu entries\n", image.palette.size());
  return 0;
}

const CommandRegistration kTiff(
    {"tiff", "show what the TIFF reader takes from a file", "info FILE", {}, Tiff});

}  // namespace
}  // namespace cli
