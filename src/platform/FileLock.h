#pragma once
// An exclusive advisory lock (flock) on a lock file, held while the object lives. Processes that
// change one file take the lock of its folder around reading, changing and replacing it. The
// system drops the lock when its holder ends in any way, so a killed holder leaves it free.

#include <string>

namespace platform {

class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Creates the lock file when it is missing and waits until the lock is free. False when the
  // file can neither be created nor opened; errno says why.
  bool Acquire(const std::string& path);
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
