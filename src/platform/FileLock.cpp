/*
 * Takes an exclusive flock on a descriptor that stays open for the life of the object; closing it
 * in the destructor is what gives the lock back.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Path.h"

namespace platform {

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileLock::Acquire(const std::string& path) {
  // A holder keeps its first lock, whatever path is passed now.
  if (fd_ >= 0) return true;
  const std::string resolved = ResolvePath(path);
  if (resolved.empty()) {
    errno = ENOENT;
    return false;
  }
  int fd = ::open(resolved.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // A lock file that others made and this user may only read still locks.
  if (fd < 0 && errno == EACCES) {
    fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) errno = EACCES;
  }
  if (fd < 0) return false;
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    // close may change errno, and the caller reads the reason from it.
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  fd_ = fd;
  return true;
}

}  // namespace platform
