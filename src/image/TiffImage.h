#pragma once
// Uncompressed TIFF files: Load reads the first full-resolution image of either byte order,
// chunky or planar, in any number of strips; Save writes a little-endian single-strip file.

#include <string_view>

#include "image/Image.h"

namespace image {

class CClrTiffImage : public CImage {
 public:
  // Called on an empty image. Failures show their message (a few fail silently) and leave the
  // image empty.
  int Load(std::string_view path) override;
  int Save(std::string_view path) override;
};

}  // namespace image
