// What the folder dialog's file-open part lists: the filter's matches, the folders, the
// chain of a folder's ancestors and the places of a mount table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "select/FileBrowser.h"
#include "support/ScratchFolder.h"

namespace select_test {
namespace {

namespace fs = std::filesystem;
using selection::MatchesFilter;

// The filter is a list of patterns split at semicolons, and one match is enough. A pattern must
// cover the whole name: "e.icm.bak" fails because text is left over after ".icm", and "icm" fails
// for want of the dot. A star may stand for nothing, so ".icm" passes, while a question mark takes
// exactly one character, so "a?.txt" accepts "ab.txt" but not "abc.txt".
TEST(FilterTest, MatchesEachPatternWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* filter;
    bool matches;
  };
  const Case cases[] = {
      {"a.icm", "*.icm;*.icp", true},
      {"B.ICM", "*.icm;*.icp", true},
      {"c.Icp", "*.icm;*.icp", true},
      {"d.icc", "*.icm;*.icp", false},
      {"e.icm.bak", "*.icm;*.icp", false},
      {"icm", "*.icm;*.icp", false},
      {".icm", "*.icm;*.icp", true},
      {"x.icp.icm", "*.icm;*.icp", true},
      {"ab.txt", "a?.txt", true},
      {"abc.txt", "a?.txt", false},
      {"aXbXc", "a*b*c", true},
      {"aXbX", "a*b*c", false},
      {"anything", "*", true},
      {"", "*", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesFilter(c.name, c.filter), c.matches) << c.name << " " << c.filter;
}

TEST(FolderListingTest, ListsMatchingFilesAndVisibleFoldersSorted) {
  // The folder "x.icm" fits the file filter by name but may appear only among the folders, so the
  // listing has to look at the entry's type as well as its name.
  const std::string root = test_support::MakeScratchFolder("tintara-browse");
  ASSERT_FALSE(root.empty());
  // Each temporary stream creates an empty file and closes it at the end of its statement, before
  // anything is listed.
  for (const char* name : {"b.icm", "A.ICP", "c.txt", "d.icm"}) std::ofstream(root + "/" + name);
  for (const char* name : {"zeta", "Alpha", ".hidden", "x.icm"})
    fs::create_directory(root + "/" + name);
  EXPECT_EQ(selection::MatchingFiles(root, "*.icm;*.icp"),
            (std::vector<std::string>{"A.ICP", "b.icm", "d.icm"}));
  EXPECT_EQ(selection::Subfolders(root), (std::vector<std::string>{"Alpha", "x.icm", "zeta"}));
  // A folder that cannot be found gives an empty list rather than an exception.
  EXPECT_TRUE(selection::MatchingFiles(root + "/missing", "*").empty());
  fs::remove_all(root);
}

TEST(FolderChainTest, RunsFromTheRootDownToTheFolder) {
  EXPECT_EQ(selection::FolderChain("/a/b/c"),
            (std::vector<std::string>{"/", "/a", "/a/b", "/a/b/c"}));
  // Dot parts are resolved before the chain is built, "x/.." cancelling out, and the trailing
  // slash adds no empty last entry. None of these folders has to exist.
  EXPECT_EQ(selection::FolderChain("/a/./x/../b/"), (std::vector<std::string>{"/", "/a", "/a/b"}));
  EXPECT_EQ(selection::FolderChain("/"), (std::vector<std::string>{"/"}));
}

TEST(PlacesTest, RootHomeAndMountedMediaEachOnce) {
  const std::string home = test_support::MakeScratchFolder("tintara-home");
  ASSERT_FALSE(home.empty());
  const char* previous = std::getenv("HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned; afterwards the pointer
  // serves only to tell an unset HOME from an empty one. The checks from here on are EXPECTs, so a
  // failing one still reaches the restoring code below.
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("HOME", home.c_str(), 1);
  // In a mount table \040 is the octal escape for a space. The repeated /mnt/backup must come out
  // once, /proc and the bare /media are no media to offer, and a line without a mount point is
  // passed over.
  const std::string mounts =
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sdb1 /media/user/USB\\040STICK vfat rw 0 0\n"
      "/dev/sdc1 /mnt/backup ext4 rw 0 0\n"
      "/dev/sdc1 /mnt/backup ext4 rw 0 0\n"
      "/dev/sdd1 /run/media/user/CARD exfat rw 0 0\n"
      "tmpfs /media tmpfs rw 0 0\n"
      "broken\n";
  EXPECT_EQ(selection::Places(mounts),
            (std::vector<std::string>{"/", home, "/media/user/USB STICK", "/mnt/backup",
                                      "/run/media/user/CARD"}));
  ::setenv("HOME", (home + "/missing").c_str(), 1);
  // A home folder that does not exist is left out, but the root is offered even with an empty
  // mount table.
  EXPECT_EQ(selection::Places(""), (std::vector<std::string>{"/"}));
  if (previous != nullptr)
    ::setenv("HOME", saved.c_str(), 1);
  else
    ::unsetenv("HOME");
  fs::remove_all(home);
}

}  // namespace
// The drive box also offers where the user's own profiles are: $XDG_DATA_HOME/icc (by default
// ~/.local/share/icc) and ~/.color/icc, those that exist, after the home folder.
TEST(PlacesTest, TheUsersProfileFoldersFollowTheHomeFolder) {
  const std::string home = test_support::MakeScratchFolder("tintara-home");
  ASSERT_FALSE(home.empty());
  const char* previousHome = std::getenv("HOME");
  const char* previousData = std::getenv("XDG_DATA_HOME");
  const std::string savedHome = previousHome != nullptr ? previousHome : "";
  const std::string savedData = previousData != nullptr ? previousData : "";
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  // Neither profile folder exists yet, so neither is offered.
  EXPECT_EQ(selection::Places(""), (std::vector<std::string>{"/", home}));
  fs::create_directories(home + "/.local/share/icc");
  fs::create_directories(home + "/.color/icc");
  EXPECT_EQ(selection::Places(""), (std::vector<std::string>{"/", home, home + "/.local/share/icc",
                                                             home + "/.color/icc"}));
  fs::create_directories(home + "/data/icc");
  ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  // The default .local/share/icc still exists here, yet it is no longer offered: a set
  // XDG_DATA_HOME replaces the default instead of adding to it.
  EXPECT_EQ(selection::Places(""),
            (std::vector<std::string>{"/", home, home + "/data/icc", home + "/.color/icc"}));
  previousHome != nullptr ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
  previousData != nullptr ? ::setenv("XDG_DATA_HOME", savedData.c_str(), 1)
                          : ::unsetenv("XDG_DATA_HOME");
  fs::remove_all(home);
}

}  // namespace select_test
