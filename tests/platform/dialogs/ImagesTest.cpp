// The pictures and icons drawn by our own code: each id, its size, and figures that are there.

#include "resources/dialogs/Images.h"

#include <gtest/gtest.h>

#include <set>

namespace resources {
namespace {

TEST(ImagesTest, EveryImageIsDrawn) {
  EXPECT_EQ(AllImageIds(), (std::vector<int>{2121, 2122, 2139, 2140, 2141}));
  EXPECT_EQ(FindImage(1), nullptr);
  for (int id : AllImageIds()) {
    SCOPED_TRACE(id);
    const Image* image = FindImage(id);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(image->width * image->height));
    std::set<std::uint32_t> colours(image->pixels.begin(), image->pixels.end());
    EXPECT_GT(colours.size(), 50u) << "a flat picture";
    if (image->icon) {
      EXPECT_EQ(image->width, 32);
      EXPECT_EQ(image->At(0, 0) >> 24, 0u);       // transparent corner
      EXPECT_EQ(image->At(16, 16) >> 24, 0xFFu);  // opaque centre
    } else {
      // The wizard pages' picture slot: 86 × 132 units with the 6 × 13 font.
      EXPECT_EQ(image->width, 129);
      EXPECT_EQ(image->height, 215);
      for (std::uint32_t pixel : image->pixels) ASSERT_EQ(pixel >> 24, 0xFFu);
    }
  }
  // The frames differ: the wheel turns.
  EXPECT_NE(FindImage(2139)->pixels, FindImage(2140)->pixels);
  EXPECT_NE(FindImage(2140)->pixels, FindImage(2141)->pixels);
}

}  // namespace
}  // namespace resources
