#pragma once
// What an image file holds, as the readers hand it out and the writers take it: 8-bit samples
// of one colour space, pixel-interleaved, with an optional alpha channel kept apart.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace imagefiles {

enum class ColourSpace { kRgb, kCmyk, kLab };

inline unsigned Channels(ColourSpace space) {
  return space == ColourSpace::kCmyk ? 4 : 3;
}
const char* SpaceName(ColourSpace space);  // "rgb", "cmyk", "lab"

struct ImageFormat {
  uint32_t width = 0;
  uint32_t height = 0;
  ColourSpace space = ColourSpace::kRgb;
  bool alpha = false;
  bool associatedAlpha = false;  // premultiplied, as TIFF's extra sample kind 1 says
  std::vector<uint8_t> profile;  // the embedded ICC profile, empty when none
  float xResolution = 0;         // 0 when the file gives none
  float yResolution = 0;
  uint16_t resolutionUnit = 2;  // TIFF's units: 1 none, 2 inch, 3 centimetre
};

// The format without its profile, for writers that keep only the layout: a printer profile
// may weigh megabytes.
inline ImageFormat LayoutOf(const ImageFormat& format) {
  ImageFormat layout = format;
  layout.profile.clear();
  layout.profile.shrink_to_fit();
  return layout;
}

// A file that cannot be read or written as asked; the text names the file and what is wrong.
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// 16-bit sample to 8 bits, rounded to the nearest: (v + 128) / 257 rounds v / 257 exactly.
inline uint8_t RoundTo8(uint32_t v) {
  return static_cast<uint8_t>((v + 128) / 257);
}

}  // namespace imagefiles
