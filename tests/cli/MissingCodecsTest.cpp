// Opening an image when the codecs library cannot be loaded. This program is built in a folder
// of its own, away from libtintara-codecs.so, so that loading it fails as it does for a
// command installed without it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "imagefiles/ImageReader.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// A PNG or a JPEG is refused with the library's name, and the stream opened to tell its kind
// is closed again.
TEST(MissingCodecsTest, APngOrAJpegIsRefusedAndItsStreamClosed) {
  const std::string root = test_support::MakeScratchFolder("tintara-codecs");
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
    const std::size_t before = OpenDescriptors();
    try {
      imagefiles::OpenImage(path);
      ADD_FAILURE() << "opened without the codecs";
    } catch (const imagefiles::ImageError& error) {
      EXPECT_NE(std::string(error.what()).find("cannot load "), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("libtintara-codecs.so"), std::string::npos);
    }
    EXPECT_EQ(OpenDescriptors(), before);
  }
  fs::remove_all(root);
}

}  // namespace
