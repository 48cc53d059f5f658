// Opening an image read from a pipe when memory runs out. The program's own operator new fails
// the allocation a test names, so it has its own binary.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "imagefiles/ImageReader.h"
#include "support/FailingNew.h"
#include "support/OpenDescriptors.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using test_support::failingAllocation;
using test_support::OpenDescriptors;

// A PNG's first bytes in a pipe: the stream that gives them again cannot be allocated, and the
// pipe opened to read them is closed as the failure leaves.
TEST(ImageInputMemoryTest, NoMemoryForThePipesStreamClosesThePipe) {
  const std::string root = test_support::MakeScratchFolder("tintara-input-memory");
  ASSERT_FALSE(root.empty());
  const std::string path = root + "/in.png";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Held open for reading and writing, the pipe opens for the reader at once and holds the
  // bytes written to it.
  const int writer = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  ASSERT_EQ(::write(writer, signature, sizeof signature), 8);
  const std::size_t before = OpenDescriptors();
  bool refused = false;
  failingAllocation = 1;  // the first allocation of the opening: the stream's state
  try {
    imagefiles::OpenImage(path);
  } catch (const std::bad_alloc&) {
    refused = true;
  }
  failingAllocation = 0;
  EXPECT_TRUE(refused);
  EXPECT_EQ(OpenDescriptors(), before);
  ::close(writer);
  fs::remove_all(root);
}

}  // namespace
