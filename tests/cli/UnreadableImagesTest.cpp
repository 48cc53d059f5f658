// Opening an image that its codec cannot read: the stream opened to tell its kind is closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "imagefiles/ImageReader.h"
#include "support/OpenDescriptors.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;

// A PNG or a JPEG cut short after its signature is refused, and the stream opened to tell its
// kind is closed again.
TEST(UnreadableImagesTest, APngOrAJpegIsRefusedAndItsStreamClosed) {
  const std::string root = test_support::MakeScratchFolder("tintara-unreadable");
  ASSERT_FALSE(root.empty());
  const struct {
    const char* name;
    test_support::Bytes bytes;
  } files[] = {{"in.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13}},
               {"in.jpg", {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0}}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const std::string path = root + "/" + file.name;
    test_support::WriteBytes(path, file.bytes);
    const std::size_t before = test_support::OpenDescriptors();
    try {
      imagefiles::OpenImage(path);
      ADD_FAILURE() << "opened a file cut short";
    } catch (const imagefiles::ImageError& error) {
      EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
    EXPECT_EQ(test_support::OpenDescriptors(), before);
  }
  fs::remove_all(root);
}

}  // namespace
