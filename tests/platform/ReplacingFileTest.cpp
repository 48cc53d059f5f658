#include "platform/ReplacingFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/Exception.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"
#include "support/WriteFaults.h"

namespace {

namespace fs = std::filesystem;
using platform::ReplacingFile;
using test_support::ReadText;
using test_support::StrayFiles;
using test_support::WriteText;

class ReplacingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-replacing");
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    platform::FileFaults::Reset();
    fs::remove_all(root_);
  }

  // Writes `text` over `path` through a replacing file and commits.
  static void Replace(const std::string& path, const std::string& text) {
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    file.Write(text.data(), text.size());
    file.Commit();
  }

  std::string root_;
};

TEST_F(ReplacingFileTest, TheTargetChangesOnlyAtCommit) {
  const std::string path = root_ + "/table.cvt";
  WriteText(path, "old contents, longer than the new");
  {
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    file.Write("new", 3);
    EXPECT_EQ(ReadText(path), "old contents, longer than the new");
    EXPECT_EQ(StrayFiles(root_, {"table.cvt"}).size(), 1u);
    file.Commit();
  }
  EXPECT_EQ(ReadText(path), "new");
  EXPECT_TRUE(StrayFiles(root_, {"table.cvt"}).empty());
}

TEST_F(ReplacingFileTest, WithoutCommitNothingChanges) {
  const std::string existing = root_ + "/old.icm";
  WriteText(existing, "previous");
  for (const std::string& path : {existing, root_ + "/new.icm"}) {
    ReplacingFile file;
    ASSERT_TRUE(file.Open(path));
    file.Write("partial", 7);
    file.Close();  // a writer that closes and then gives up
  }
  EXPECT_EQ(ReadText(existing), "previous");
  EXPECT_TRUE(StrayFiles(root_, {"old.icm"}).empty());
}

TEST_F(ReplacingFileTest, DiskFullOrKilledLeavesThePreviousFile) {
  const std::string path = root_ + "/chart.tif";
  test_support::ExpectPreviousKept(path, {1, 2, 3, 4, 5}, {0, 1, 9999}, [&] {
    ReplacingFile file;
    if (!file.Open(path)) return;
    const std::string text(20000, 'x');
    file.Write(text.data(), text.size());
    file.Commit();
  });
  // A full disk is reported as the device error it is.
  platform::FileFaults::FailWriteAfter(2);
  ReplacingFile file;
  ASSERT_TRUE(file.Open(path));
  try {
    file.Write("abc", 3);
    ADD_FAILURE() << "the write past the full disk returned";
  } catch (const platform::FileException& error) {
    EXPECT_EQ(error.Error(), ENOSPC);
  }
}

TEST_F(ReplacingFileTest, KeepsPermissionsTwinsAndLinks) {
  // The permissions of the file replaced stay.
  const std::string privatePath = root_ + "/private.ccs";
  WriteText(privatePath, "x");
  ASSERT_EQ(::chmod(privatePath.c_str(), 0640), 0);
  Replace(privatePath, "y");
  struct stat st;
  ASSERT_EQ(::stat(privatePath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A name whose case-insensitive twin exists writes the twin.
  WriteText(root_ + "/Hpsjtw.icm", "old");
  Replace(root_ + "/HPSJTW.ICM", "new");
  EXPECT_EQ(ReadText(root_ + "/Hpsjtw.icm"), "new");
  EXPECT_FALSE(fs::exists(root_ + "/HPSJTW.ICM"));

  // A symbolic link stays a link; the file it points to is replaced.
  WriteText(root_ + "/real.icm", "old");
  fs::create_symlink("real.icm", root_ + "/link.icm");
  Replace(root_ + "/link.icm", "new");
  EXPECT_TRUE(fs::is_symlink(root_ + "/link.icm"));
  EXPECT_EQ(ReadText(root_ + "/real.icm"), "new");

  // A name near the longest a folder takes still gets its temporary beside it.
  std::string name = "tintara-replacing-" + std::to_string(::getpid()) + "-";
  name.resize(250, 'n');
  const std::string longest = "/tmp/" + name;
  Replace(longest, "long");
  EXPECT_EQ(ReadText(longest), "long");
  fs::remove(longest);
}

// A path from a user's command line names exactly the file it says: no twin of another case,
// "\" is part of a name, and the path may be longer than a path buffer.
TEST_F(ReplacingFileTest, AsGivenTakesTheNameAsItStands) {
  WriteText(root_ + "/Input.tif", "input");
  const std::string longName(240, 'n');
  ASSERT_GT((root_ + "/" + longName).size(), 255u);
  for (const std::string name : {"INPUT.TIF", "a\\b.raw", longName.c_str()}) {
    SCOPED_TRACE(name);
    ReplacingFile file;
    ASSERT_TRUE(file.OpenAsGiven(root_ + "/" + name));
    file.Write("new", 3);
    file.Commit();
    EXPECT_EQ(ReadText(root_ + "/" + name), "new");
  }
  EXPECT_EQ(ReadText(root_ + "/Input.tif"), "input");
  EXPECT_EQ(StrayFiles(root_, {}).size(), 4u);

  fs::create_directory(root_ + "/folder");
  const struct {
    std::string path;
    int error;
  } failures[] = {{"", ENOENT}, {root_ + "/missing/x.tif", ENOENT}, {root_ + "/folder", EISDIR}};
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.path);
    ReplacingFile file;
    errno = 0;
    EXPECT_FALSE(file.OpenAsGiven(failure.path));
    EXPECT_EQ(errno, failure.error);
  }
  EXPECT_EQ(StrayFiles(root_, {}).size(), 5u);
}

TEST_F(ReplacingFileTest, OpenFailures) {
  fs::create_directory(root_ + "/folder");
  ReplacingFile file;
  EXPECT_FALSE(file.Open(""));
  EXPECT_FALSE(file.Open(root_ + "/missing/x.icm"));
  EXPECT_FALSE(file.Open(root_ + "/folder"));
  EXPECT_FALSE(file.Open(root_ + "/" + std::string(256, 'a')));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(StrayFiles(root_, {"folder"}).empty());
  // A device is written as it stands.
  ASSERT_TRUE(file.Open("/dev/null"));
  file.Write("x", 1);
  file.Commit();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
