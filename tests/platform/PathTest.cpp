#include "platform/Path.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::ColourFolder;
using platform::FitsPathBuffer;
using platform::NormalizePath;
using platform::ResolvePath;

struct NormalCase {
  const char* path;
  const char* normal;
};

// In "a/../../x" the first ".." cancels "a" and the second has nothing left to cancel, so it
// stays: "../x". After a leading slash it is dropped instead, so "/../x" gives "/x". A relative
// path that cancels out entirely becomes ".", never an empty string.
constexpr NormalCase kNormalCases[] = {
    {"a\\b/c", "a/b/c"},
    {"a//b\\\\c/", "a/b/c"},
    {"./a/./b/.", "a/b"},
    {"a/b/../c", "a/c"},
    {"host\\..\\color", "color"},
    {"/opt/tintara/host\\..\\color", "/opt/tintara/color"},
    {"\\opt\\host\\..\\color\\Hpsjtw.icm", "/opt/color/Hpsjtw.icm"},
    {"../x", "../x"},
    {"a/../../x", "../x"},
    {"../../x/..", "../.."},
    {"/../x", "/x"},
    {"a/..", "."},
    {".", "."},
    {"", "."},
    {"/", "/"},
    {"\\", "/"},
};

TEST(PathTest, NormalizePath) {
  for (const NormalCase& c : kNormalCases) {
    EXPECT_EQ(NormalizePath(c.path), c.normal) << '"' << c.path << '"';
  }
}

TEST(PathTest, FitsPathBuffer) {
  EXPECT_TRUE(FitsPathBuffer(""));
  EXPECT_TRUE(FitsPathBuffer(std::string(255, 'a')));
  EXPECT_FALSE(FitsPathBuffer(std::string(256, 'a')));
  EXPECT_FALSE(FitsPathBuffer(std::string(1000, 'a')));
}

TEST(PathTest, ColourFolderIsBesideTheHostFolder) {
  EXPECT_EQ(NormalizePath(ColourFolder("/opt/tintara/host")), "/opt/tintara/color");
  EXPECT_EQ(NormalizePath(ColourFolder("/opt/tintara/host/")), "/opt/tintara/color");
  EXPECT_EQ(NormalizePath(ColourFolder("\\opt\\tintara\\host\\")), "/opt/tintara/color");
}

// Paths kept in a file of a folder: inside it relative, anything else as it was given.
TEST(PathTest, PathsInsideAFolderAreKeptRelativeToIt) {
  struct Case {
    const char* path;
    const char* folder;
    const char* kept;
  };
  const Case cases[] = {
      {"/c/color/Hpsjtw.icm", "/c/color", "Hpsjtw.icm"},
      {"/c/color/sub/x.icm", "/c/bin/../color/", "sub/x.icm"},
      {"/c/bin/../color/Hpsjtw.icm", "/c/color", "Hpsjtw.icm"},
      {"\\c\\color\\A.icm", "/c/color", "A.icm"},
      // Beside the folder, above it, or sharing only the start of its name: full paths.
      {"/c/colors/A.icm", "/c/color", "/c/colors/A.icm"},
      {"/c/A.icm", "/c/color", "/c/A.icm"},
      {"/c/color", "/c/color", "/c/color"},
      {"", "/c/color", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::PathInFolder(c.path, c.folder), c.kept) << c.path << " in " << c.folder;
  }
  EXPECT_EQ(platform::PathFromFolder("sub/x.icm", "/c/bin/../color"), "/c/color/sub/x.icm");
  EXPECT_EQ(platform::PathFromFolder("/elsewhere/../A.icm", "/c/color"), "/elsewhere/../A.icm");
  EXPECT_EQ(platform::PathFromFolder("", "/c/color"), "");
}

// A folder tree in /tmp:
//   color/Hpsjtw.icm   Data/DisPreview.REF   twin/Name.txt   twin/name.txt
class PathTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = test_support::MakeScratchFolder("tintara-path");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
    fs::create_directories(root_ + "/color");
    fs::create_directories(root_ + "/Data");
    fs::create_directories(root_ + "/twin");
    for (const char* name :
         {"color/Hpsjtw.icm", "Data/DisPreview.REF", "twin/Name.txt", "twin/name.txt"}) {
      std::ofstream(root_ + "/" + name) << name;
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string root_;
};

struct ResolveCase {
  const char* path;      // below the root
  const char* resolved;  // below the root; nullptr for empty
};

// The tree has no "host" folder, yet "/host/../Color/./hpsjtw.ICM" resolves, because "host/.."
// cancels out before names are looked up on disk.
constexpr ResolveCase kResolveCases[] = {
    // Exact names.
    {"/color/Hpsjtw.icm", "/color/Hpsjtw.icm"},
    {"/Data", "/Data"},
    // Each component matched without regard to case.
    {"/Color/HPSJTW.ICM", "/color/Hpsjtw.icm"},
    {"\\COLOR\\hpsjtw.icm", "/color/Hpsjtw.icm"},
    {"/data/DisPreview.ref", "/Data/DisPreview.REF"},
    {"/host/../Color/./hpsjtw.ICM", "/color/Hpsjtw.icm"},
    {"/DATA/", "/Data"},
    // A file that does not exist yet keeps its name in the resolved folder.
    {"/COLOR/New.cvt", "/color/New.cvt"},
    {"/data/sub", "/Data/sub"},
    // Where both twins exist the exact one is taken.
    {"/twin/Name.txt", "/twin/Name.txt"},
    {"/twin/name.txt", "/twin/name.txt"},
    // A missing folder.
    {"/colour/Hpsjtw.icm", nullptr},
    {"/nothing/color/Hpsjtw.icm", nullptr},
    {"/Data/missing/DisPreview.REF", nullptr},
};

TEST_F(PathTreeTest, ResolvePath) {
  for (const ResolveCase& c : kResolveCases) {
    const std::string expected = c.resolved != nullptr ? root_ + c.resolved : std::string();
    EXPECT_EQ(ResolvePath(root_ + c.path), expected) << c.path;
  }
}

TEST_F(PathTreeTest, ResolvePathMatchesEveryComponentFromTheRoot) {
  // "/TMP/TINTARA-PATH-..." names the tree only if "tmp" and the tree's folder are matched too.
  std::string upper = root_ + "/Color/Hpsjtw.icm";
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Where case is ignored the upper-case path would open the tree directly, and the match below
  // would prove nothing.
  ASSERT_FALSE(fs::exists(upper)) << "the file system here ignores case";
  EXPECT_EQ(ResolvePath(upper), root_ + "/color/Hpsjtw.icm");
}

TEST_F(PathTreeTest, ResolvePathOfARelativePath) {
  // The current folder belongs to the whole process. Results are stored first and the folder is
  // restored before they are compared, so TearDown never removes the folder the process stands in.
  const fs::path previous = fs::current_path();
  fs::current_path(root_);
  const std::string twin = ResolvePath("COLOR\\HPSJTW.icm");
  const std::string created = ResolvePath("./Data/new.ref");
  const std::string missing = ResolvePath("nothing/new.ref");
  fs::current_path(previous);
  EXPECT_EQ(twin, "color/Hpsjtw.icm");
  EXPECT_EQ(created, "Data/new.ref");
  EXPECT_EQ(missing, "");
}

// The shared platform library lies among the built programs; an address in no library's code
// (a local on the stack) has no folder.
TEST(FolderOfCodeTest, TheFolderOfTheLibraryThatHoldsTheCode) {
  EXPECT_EQ(std::filesystem::weakly_canonical(
                platform::FolderOfCode(reinterpret_cast<const void*>(&platform::JoinPath))),
            std::filesystem::weakly_canonical(TINTARA_BIN_DIR));
  const int local = 0;
  EXPECT_EQ(platform::FolderOfCode(&local), "");
}

}  // namespace
