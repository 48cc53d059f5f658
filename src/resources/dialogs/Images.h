#pragma once
// The bitmaps and icons that dialogs show, drawn by our own code the first time they are
// asked for.

#include <cstdint>
#include <vector>

namespace resources {

struct Image {
  int id = 0;
  int width = 0;
  int height = 0;
  bool icon = false;
  // Rows from the top, 0xAARRGGBB; icons are transparent (alpha 0) around their figure.
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The image with `id`, or nullptr.
const Image* FindImage(int id);
// The ids of every image, in increasing order.
std::vector<int> AllImageIds();

}  // namespace resources
