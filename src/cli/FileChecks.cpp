/*
 * Asks the operating system about files through open, stat and access, and turns the answer into a
 * text or an exception. The read checks and the comparison of inputs with an output look names up
 * through EnginePath first, while the write check takes the path as given. Each answer holds only
 * for the moment of the call, and no descriptor stays open afterwards.
 */
#include "cli/FileChecks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "cli/Command.h"
#include "platform/Path.h"

namespace cli {
namespace {

// The file the engine opens for `path`: names match without regard to case, and either
// separator is taken, as everywhere in the system.
std::string EnginePath(const std::string& path) {
  const std::string resolved = platform::ResolvePath(path);
  // A name that does not resolve is passed on as given, so the system call that follows still has
  // a path to report on.
  return resolved.empty() ? path : resolved;
}

}  // namespace

std::string ReadProblem(const std::string& path) {
  const int fd = ::open(EnginePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st;
  // Opening a folder read-only succeeds, so its mode has to be looked at as well.
  const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  ::close(fd);
  return folder ? std::strerror(EISDIR) : std::string();
}

void RequireReadable(const std::string& path) {
  const std::string problem = ReadProblem(path);
  if (!problem.empty()) throw std::runtime_error("cannot open " + path + ": " + problem);
}

void RequireProfile(const std::string& path) {
  RequireReadable(path);
  const int fd = ::open(EnginePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  char bytes[40] = {};
  const ssize_t n = fd < 0 ? -1 : ::pread(fd, bytes, sizeof bytes, 0);
  // Kept before close, which may change errno.
  const int error = errno;
  if (fd >= 0) ::close(fd);
  if (n < 0) throw std::runtime_error(path + ": " + std::strerror(error));
  // The signature fills bytes 36 to 39, so 40 bytes are enough; a shorter file fails on its length
  // before anything is compared.
  if (n != static_cast<ssize_t>(sizeof bytes) || std::memcmp(bytes + 36, "acsp", 4) != 0) {
    throw std::runtime_error(path + " is not an ICC profile (no 'acsp' at byte 36)");
  }
}

std::string WriteProblem(const std::string& path) {
  struct stat target;
  const bool exists = ::stat(path.c_str(), &target) == 0;
  if (exists && S_ISDIR(target.st_mode)) return path + ": " + std::strerror(EISDIR);
  struct stat st;
  const std::size_t slash = path.rfind('/');
  // "out.icc" gives ".", "/out.icc" gives "/" and "a/out.icc" gives "a".
  const std::string folder =
      slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int error = 0;
  if (::stat(folder.c_str(), &st) != 0) {
    error = errno;
  } else if (!S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
  } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    // Creating a file needs both write and search permission on its folder.
    error = errno;
  }
  if (error != 0) return folder + ": " + std::strerror(error);
  // A read-only file is not replaced, and a link that leads nowhere is not written through.
  if (exists && S_ISREG(target.st_mode) && ::access(path.c_str(), W_OK) != 0) {
    return path + ": " + std::strerror(errno);
  }
  // stat follows links and lstat does not, so a link found only by lstat has no target.
  if (!exists && ::lstat(path.c_str(), &target) == 0 && S_ISLNK(target.st_mode)) {
    return path + ": a symbolic link to a file that does not exist";
  }
  return std::string();
}

void RefuseInputAsOutput(const std::string& output, const std::vector<std::string>& inputs) {
  struct stat out;
  const bool exists = ::stat(EnginePath(output).c_str(), &out) == 0;
  for (const std::string& input : inputs) {
    struct stat in;
    // Device and inode together identify a file, which catches links and other spellings; an
    // output that does not exist yet can match by name only.
    const bool same = input == output || (exists && ::stat(EnginePath(input).c_str(), &in) == 0 &&
                                          in.st_dev == out.st_dev && in.st_ino == out.st_ino);
    if (same) throw UsageError(output + " is an input; write the output to another file");
  }
}

}  // namespace cli
