#pragma once
// Fault injection for the writers: the write runs with the disk full after k bytes, or in a
// child process killed with SIGKILL after k bytes, and the file it writes over must keep its
// previous bytes, with no temporary left beside it after a failure.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/File.h"
#include "support/TextFiles.h"

namespace test_support {

// Runs `write` with the disk full after `bytes` bytes; an escaping FileException is the
// writer's way of failing too.
inline void WriteWithDiskFullAfter(std::uint64_t bytes, const std::function<void()>& write) {
  platform::FileFaults::FailWriteAfter(bytes);
  try {
    write();
  } catch (const platform::FileException&) {
  }
  platform::FileFaults::Reset();
}

// Runs `write` in a child process that is killed after `bytes` bytes. True when it was.
inline bool WriteKilledAfter(std::uint64_t bytes, const std::function<void()>& write) {
  const pid_t child = ::fork();
  if (child == 0) {
    platform::FileFaults::KillWriteAfter(bytes);
    try {
      write();
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Names in `folder` other than `keep`, sorted: what a failed write left behind.
inline std::vector<std::string> StrayFiles(const std::string& folder,
                                           std::initializer_list<std::string> keep) {
  std::vector<std::string> stray;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (std::find(keep.begin(), keep.end(), name) == keep.end()) stray.push_back(name);
  }
  std::sort(stray.begin(), stray.end());
  return stray;
}

// `path` holds `previous`; `write` writes over it. For each cut k the disk fills after k
// bytes and the file must still hold `previous`, with nothing new left in its folder; then a
// kill after the last cut must leave it so too.
inline void ExpectPreviousKept(const std::string& path, const Bytes& previous,
                               std::initializer_list<std::uint64_t> cuts,
                               const std::function<void()>& write) {
  const std::string folder = std::filesystem::path(path).parent_path();
  const std::string name = std::filesystem::path(path).filename();
  WriteBytes(path, previous);
  const std::vector<std::string> before = StrayFiles(folder, {});
  std::uint64_t last = 0;
  for (std::uint64_t cut : cuts) {
    WriteBytes(path, previous);
    WriteWithDiskFullAfter(cut, write);
    EXPECT_EQ(ReadBytes(path), previous) << path << ", disk full after " << cut << " bytes";
    EXPECT_EQ(StrayFiles(folder, {}), before) << "after " << cut << " bytes";
    last = cut;
  }
  WriteBytes(path, previous);
  EXPECT_TRUE(WriteKilledAfter(last, write)) << "the writer ended before " << last << " bytes";
  EXPECT_EQ(ReadBytes(path), previous) << path << ", killed after " << last << " bytes";
  // A killed writer cannot remove its temporary; the next test in the folder must not see it.
  for (const std::string& stray : StrayFiles(folder, {})) {
    if (stray.rfind("." + name + ".tmp", 0) == 0) std::filesystem::remove(folder + "/" + stray);
  }
}

}  // namespace test_support
