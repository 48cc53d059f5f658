/*
 * Runs platform::File against real files in a scratch folder that is made before each test and
 * removed after it. Contents are mostly set up and checked with standard streams, so a fault in
 * File's own reading cannot hide one in its writing. Tests that write through a File end its scope
 * before they look at the disk. The later tests turn to devices that open but then fail, and to
 * paths served from memory, whose registry outlives any one File and so is cleared by hand.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::File;
using platform::FileException;
using Mode = platform::File::Mode;
using Origin = platform::File::Origin;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = test_support::MakeScratchFolder("tintara-file");
    // A fatal failure here makes gtest skip the test body, so no test builds paths from an empty
    // root.
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // The stream is a temporary, so it is flushed and closed at the end of its statement, before the
  // path is returned for opening.
  std::string Make(const std::string& name, const std::string& content) {
    const std::string path = root_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // A missing file also gives an empty string, so a check for content cannot tell missing from
  // empty.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Makes a single Read from the current position and cuts the text to the count returned. Callers
  // seek first, and content beyond 64 bytes would be left out.
  static std::string ReadAll(File& file) {
    std::string text(64, '\0');
    text.resize(file.Read(text.data(), text.size()));
    return text;
  }

  std::string root_;
};

TEST_F(FileTest, OpenModesOfAMissingFile) {
  File file;
  for (Mode mode : {Mode::kRead, Mode::kWrite, Mode::kReadWrite}) {
    EXPECT_FALSE(file.Open(root_ + "/missing.bin", mode)) << static_cast<int>(mode);
    EXPECT_FALSE(file.IsOpen());
  }
  // Neither writing mode may create the file as a side effect of failing.
  EXPECT_FALSE(fs::exists(root_ + "/missing.bin"));
  // kCreate makes the file but not the folders above it.
  EXPECT_FALSE(file.Open(root_ + "/no-folder/new.bin", Mode::kCreate));
  EXPECT_FALSE(file.Open("", Mode::kRead));
}

TEST_F(FileTest, CreateThenReadBack) {
  const std::string path = root_ + "\\Table.cvt";
  {
    File file;
    ASSERT_TRUE(file.Open(path, Mode::kCreate));
    // Path() gives back the path as the caller wrote it, backslash included, although the file
    // lands under "/".
    EXPECT_EQ(file.Path(), path);
    file.Write("hello", 5);
  }
  EXPECT_EQ(Contents(root_ + "/Table.cvt"), "hello");
  File file;
  ASSERT_TRUE(file.Open(root_ + "/TABLE.CVT", Mode::kRead));
  EXPECT_EQ(file.Length(), 5u);
  EXPECT_EQ(ReadAll(file), "hello");
}

// "abcdef" becomes "XYcdef" after two bytes at the start, then "XYcdZf" after one byte at offset
// 4. Only the create mode drops the old bytes.
TEST_F(FileTest, WriteKeepsTheRestAndCreateTruncates) {
  const std::string path = Make("data.bin", "abcdef");
  {
    File file;
    ASSERT_TRUE(file.Open(path, Mode::kWrite));
    file.Write("XY", 2);
  }
  EXPECT_EQ(Contents(path), "XYcdef");
  {
    File file;
    ASSERT_TRUE(file.Open(path, Mode::kReadWrite));
    file.Seek(4);
    file.Write("Z", 1);
    file.Seek(0);
    EXPECT_EQ(ReadAll(file), "XYcdZf");
  }
  File file;
  ASSERT_TRUE(file.Open(path, Mode::kCreateReadWrite));
  EXPECT_EQ(file.Length(), 0u);
  file.Write("new", 3);
  file.Seek(0);
  EXPECT_EQ(ReadAll(file), "new");
}

TEST_F(FileTest, CreateOverACaseTwinWritesTheTwin) {
  Make("DisPreview.ref", "old contents");
  {
    File file;
    ASSERT_TRUE(file.Open(root_ + "/DisPreview.REF", Mode::kCreate));
    file.Write("new", 3);
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) {
    names.push_back(entry.path().filename().string());
  }
  // A second entry here would mean that the differing case had made a new file beside the old one.
  EXPECT_EQ(names, std::vector<std::string>{"DisPreview.ref"});
  EXPECT_EQ(Contents(root_ + "/DisPreview.ref"), "new");
}

TEST_F(FileTest, APathThatDoesNotFitThePathBufferCannotBeOpened) {
  // Real files whose paths are 255 and 256 characters long.
  const std::string folder = root_ + "/" + std::string(100, 'd') + "/" + std::string(100, 'e');
  fs::create_directories(folder);
  // The last 1 is the slash before the name. With a root of 30 characters the folder has 232,
  // which leaves 22 for the name.
  const std::size_t nameLength = 255 - folder.size() - 1;
  ASSERT_GT(nameLength, 1u);
  const std::string fits = folder + "/" + std::string(nameLength, 'f');
  const std::string tooLong = folder + "/" + std::string(nameLength + 1, 'f');
  ASSERT_EQ(fits.size(), 255u);
  ASSERT_EQ(tooLong.size(), 256u);
  std::ofstream(fits) << "x";
  std::ofstream(tooLong) << "x";
  ASSERT_TRUE(fs::exists(tooLong));

  File file;
  EXPECT_TRUE(file.Open(fits, Mode::kRead));
  // The object still holds the file that fits when the first refusal comes, so a failed Open must
  // also let go of what was open before.
  for (Mode mode : {Mode::kRead, Mode::kWrite, Mode::kCreate}) {
    EXPECT_FALSE(file.Open(tooLong, mode)) << static_cast<int>(mode);
    EXPECT_FALSE(file.IsOpen());
  }
  // The refused kCreate must not have truncated the file either.
  EXPECT_EQ(Contents(tooLong), "x");
}

TEST_F(FileTest, AFolderCannotBeOpenedAsAFile) {
  fs::create_directories(root_ + "/color");
  File file;
  // POSIX lets a folder be opened for reading, so kRead is the mode that a plain open() would let
  // through.
  for (Mode mode : {Mode::kRead, Mode::kWrite, Mode::kReadWrite, Mode::kCreate}) {
    EXPECT_FALSE(file.Open(root_ + "/Color", mode)) << static_cast<int>(mode);
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_TRUE(fs::is_directory(root_ + "/color"));
}

TEST_F(FileTest, ReadsAreShortOnlyAtTheEnd) {
  File file;
  ASSERT_TRUE(file.Open(Make("ten.bin", "0123456789"), Mode::kRead));
  char buffer[16] = {};
  EXPECT_EQ(file.Read(buffer, 4), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(file.Read(buffer, 10), 6u);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_EQ(file.Read(buffer, 10), 0u);
}

TEST_F(FileTest, SeekAndLength) {
  File file;
  ASSERT_TRUE(file.Open(Make("ten.bin", "0123456789"), Mode::kRead));
  EXPECT_EQ(file.Length(), 10u);
  char c = 0;
  EXPECT_EQ(file.Seek(3), 3u);
  file.Read(&c, 1);
  EXPECT_EQ(c, '3');
  // Reading one byte at 3 left the position at 4, and 4 + 2 is 6.
  EXPECT_EQ(file.Seek(2, Origin::kCurrent), 6u);
  file.Read(&c, 1);
  EXPECT_EQ(c, '6');
  EXPECT_EQ(file.Seek(-2, Origin::kEnd), 8u);
  file.Read(&c, 1);
  EXPECT_EQ(c, '8');
  // A seek past the end is allowed; it neither fails nor lengthens the file, and a read there
  // returns 0.
  EXPECT_EQ(file.Seek(20), 20u);
  EXPECT_EQ(file.Read(&c, 1), 0u);
  EXPECT_EQ(file.Length(), 10u);
  try {
    file.Seek(-1);
    ADD_FAILURE() << "seek before the start did not throw";
  } catch (const FileException& e) {
    EXPECT_EQ(e.Error(), EINVAL);
  }
}

TEST_F(FileTest, DeviceReadErrorThrows) {
  // /proc/self/mem opens, but reading the unmapped page at offset 0 fails with EIO.
  const std::string link = root_ + "/mem.bin";
  fs::create_symlink("/proc/self/mem", link);
  char buffer[16];
  {
    const int fd = ::open(link.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // Saved at once, because close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (n >= 0 || error != EIO) GTEST_SKIP() << "reading /proc/self/mem gives no EIO here";
  }
  File file;
  ASSERT_TRUE(file.Open(link, Mode::kRead));
  try {
    file.Read(buffer, sizeof buffer);
    ADD_FAILURE() << "the read did not throw";
  } catch (const FileException& e) {
    EXPECT_EQ(e.Error(), EIO);
    EXPECT_EQ(e.Path(), link);
  }
}

TEST_F(FileTest, DeviceWriteErrorThrows) {
  File file;
  if (!file.Open("/dev/full", Mode::kWrite)) GTEST_SKIP() << "no /dev/full here";
  try {
    // The error has to come out of Write itself, not be held back until the file is closed.
    file.Write("x", 1);
    ADD_FAILURE() << "the write did not throw";
  } catch (const FileException& e) {
    EXPECT_EQ(e.Error(), ENOSPC);
  }
}

// A path added to the memory files reads its bytes from memory, by either separator, and
// cannot be written; other paths are files as before.
TEST_F(FileTest, MemoryFilesReadFromMemory) {
  const std::vector<std::uint8_t> bytes = {'a', 'b', 'c', 'd', 'e'};
  platform::MemoryFiles::Add(root_ + "/color/gma.dat", bytes);
  File file;
  // The entry was added with "/" and no "bin\..", so lookup has to compare normalized paths.
  ASSERT_TRUE(file.Open(root_ + "\\bin\\..\\color\\gma.dat", Mode::kRead));
  EXPECT_EQ(file.Length(), 5u);
  EXPECT_EQ(file.Seek(-2, Origin::kEnd), 3u);
  EXPECT_EQ(ReadAll(file), "de");
  EXPECT_EQ(file.Seek(1), 1u);
  char two[2];
  EXPECT_EQ(file.Read(two, 2), 2u);
  EXPECT_EQ(std::string(two, 2), "bc");
  EXPECT_EQ(file.Seek(10), 10u);
  EXPECT_EQ(file.Read(two, 2), 0u);
  EXPECT_THROW(file.Write("x", 1), FileException);
  EXPECT_FALSE(File().Open(root_ + "/color/gma.dat", Mode::kReadWrite));
  // The folder was never made on disk, so the bytes above can only have come from memory.
  EXPECT_FALSE(fs::exists(root_ + "/color"));
  EXPECT_FALSE(File().Open(root_ + "/color/addi.dat", Mode::kRead));
  // Entries are not tied to a File or to this fixture; left in place, they would still be there
  // for later tests.
  platform::MemoryFiles::Clear();
  EXPECT_FALSE(File().Open(root_ + "/color/gma.dat", Mode::kRead));
}

}  // namespace
