/*
 * Gives the bits per pixel and the plain image's behaviour: loading and saving fail, clearing
 * empties it.
 */
#include "image/Image.h"

namespace image {

std::uint32_t BitsPerPixel(const ImageInfo& info) {
  if (info.samplesPerPixel == 1) return info.bitsPerSample[0];
  std::uint32_t bits = 0;
  for (int i = 0; i < info.samplesPerPixel && i < kMaxSamples; ++i) bits += info.bitsPerSample[i];
  return bits;
}

int CImage::Load(std::string_view) {
  return 1;
}

int CImage::Save(std::string_view) {
  return 1;
}

void CImage::Clear() {
  info.reset();
  palette.clear();
  // clear() alone would keep the capacity.
  palette.shrink_to_fit();
  pixels.Free();
}

}  // namespace image
