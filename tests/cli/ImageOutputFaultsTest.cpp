// The image files tintara writes, under faults: a raw output whose disk fills after k bytes or
// whose process is killed after k bytes, and the library writers (TIFF, PNG, JPEG) killed
// halfway or abandoned halfway, leave the previous file byte for byte and no temporary beside it;
// so does a compressed TIFF whose strips, written by its encoding threads, meet a full disk.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "imagefiles/ImageWriter.h"
#include "platform/File.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"
#include "support/WriteFaults.h"

namespace {

namespace fs = std::filesystem;
using imagefiles::ImageFormat;
using test_support::Bytes;
using test_support::ReadBytes;
using test_support::StrayFiles;
using test_support::WriteBytes;

constexpr std::uint32_t kWidth = 512, kHeight = 512, kBand = 64;
const Bytes kPrevious = {'o', 'l', 'd', 'e', 'r', 0, 1, 2};

Bytes Random(std::size_t count) {
  Bytes values(count);
  std::uint32_t seed = 7;
  for (std::uint8_t& v : values) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<std::uint8_t>(seed >> 24);
  }
  return values;
}

ImageFormat Rgb() {
  ImageFormat format;
  format.width = kWidth;
  format.height = kHeight;
  return format;
}

// Writes the first `rows` rows of `pixels` in bands; Finish once all rows are in.
void WriteRows(imagefiles::ImageWriter& writer, const Bytes& pixels, std::uint32_t rows) {
  for (std::uint32_t row = 0; row < rows; row += kBand) {
    writer.WriteRows(pixels.data() + std::size_t{row} * kWidth * 3, nullptr, kBand);
  }
  if (rows == kHeight) writer.Finish();
}

class ImageOutputFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-output-faults");
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    platform::FileFaults::Reset();
    fs::remove_all(root_);
  }

  std::string root_;
  const Bytes pixels_ = Random(std::size_t{kWidth} * kHeight * 3);
};

// Raw bytes go through the platform's files, so the disk fills or the process dies at any byte.
TEST_F(ImageOutputFaultsTest, RawOutputKeepsThePreviousFile) {
  const std::string path = root_ + "/out.raw";
  std::string failure;
  test_support::ExpectPreviousKept(path, kPrevious, {0, 1, 200000, pixels_.size() - 1}, [&] {
    try {
      WriteRows(*imagefiles::CreateRaw(path, Rgb()), pixels_, kHeight);
    } catch (const imagefiles::ImageError& e) {
      failure = e.what();
    }
  });
  EXPECT_EQ(failure, "cannot write " + path + ": No space left on device");

  // Unhindered, the same write replaces the file.
  WriteRows(*imagefiles::CreateRaw(path, Rgb()), pixels_, kHeight);
  EXPECT_EQ(ReadBytes(path), pixels_);
  EXPECT_EQ(StrayFiles(root_, {"out.raw"}), std::vector<std::string>{});
}

// libtiff, libpng and libjpeg write to the temporary by its name: killed halfway, the previous
// file stays and only the begun temporary is left; abandoned halfway (an error in the
// conversion), the previous file stays and nothing is left.
TEST_F(ImageOutputFaultsTest, LibraryOutputsKeepThePreviousFile) {
  for (const char* name : {"out.tif", "out.png", "out.jpg"}) {
    SCOPED_TRACE(name);
    const std::string path = root_ + "/" + name;
    const auto create = [&] {
      return imagefiles::CreateImage(path, imagefiles::KindOfPath(path), Rgb(), {});
    };

    WriteBytes(path, kPrevious);
    const pid_t child = ::fork();
    if (child == 0) {
      const auto writer = create();
      WriteRows(*writer, pixels_, kHeight * 3 / 4);
      ::raise(SIGKILL);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(ReadBytes(path), kPrevious);
    const std::vector<std::string> left = StrayFiles(root_, {name});
    ASSERT_EQ(left.size(), 1u);
    // The kill came mid-write: the temporary holds the bands written so far.
    EXPECT_GT(fs::file_size(root_ + "/" + left[0]), 100000u);
    fs::remove(root_ + "/" + left[0]);

    WriteRows(*create(), pixels_, kHeight / 2);
    EXPECT_EQ(ReadBytes(path), kPrevious);
    EXPECT_EQ(StrayFiles(root_, {name}), std::vector<std::string>{});

    WriteRows(*create(), pixels_, kHeight);
    EXPECT_GT(ReadBytes(path).size(), 100000u);
    EXPECT_EQ(StrayFiles(root_, {name}), std::vector<std::string>{});
    fs::remove(path);
  }
}

// Strips encoded on several threads are written by those threads: a write that fails there
// fails the conversion (in WriteRows or in Finish) instead of committing a cut file.
TEST_F(ImageOutputFaultsTest, CompressedTiffOnThreadsReportsAFullDisk) {
  const std::string path = root_ + "/out.tif";
  WriteBytes(path, kPrevious);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  rlimit small = limit;
  small.rlim_cur = 100000;  // within the first of the strips, whose random samples do not shrink
  std::string failure;
  for (const imagefiles::Compression compression :
       {imagefiles::Compression::kLzw, imagefiles::Compression::kDeflate}) {
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    failure.clear();
    try {
      const auto writer = imagefiles::CreateTiff(path, Rgb(), {compression});
      writer->UseThreads(4);
      WriteRows(*writer, pixels_, kHeight);
    } catch (const imagefiles::ImageError& e) {
      failure = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &limit);
    EXPECT_NE(failure.find(path + ": cannot be written"), std::string::npos) << failure;
    EXPECT_EQ(ReadBytes(path), kPrevious);
    EXPECT_EQ(StrayFiles(root_, {"out.tif"}), std::vector<std::string>{});
  }
  std::signal(SIGXFSZ, previous);
}

}  // namespace
