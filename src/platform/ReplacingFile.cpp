#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/Exception.h"
#include "platform/Path.h"

namespace platform {
namespace {

std::atomic<unsigned> temporaryCounter{0};

// The file to replace: a symbolic link is followed, so that the link stays a link.
std::string TargetOf(const std::string& resolved) {
  std::error_code error;
  if (!std::filesystem::is_symlink(resolved, error)) return resolved;
  const std::filesystem::path real = std::filesystem::weakly_canonical(resolved, error);
  return error ? resolved : real.string();
}

// Makes the rename itself durable; a folder that cannot be flushed is no reason to fail.
void FlushFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open(std::string_view path) {
  Discard();
  if (path.empty() || !FitsPathBuffer(path)) return false;
  const std::string resolved = ResolvePath(path);
  return !resolved.empty() && Create(path, resolved);
}

bool ReplacingFile::OpenAsGiven(const std::string& path) {
  Discard();
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  return Create(path, path);
}

bool ReplacingFile::Create(std::string_view path, const std::string& resolved) {
  const std::string target = TargetOf(resolved);
  struct stat existing;
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or a pipe cannot be replaced; it is written as it stands.
    const int fd = ::open(resolved.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    Adopt(fd, std::string(path));
    target_ = target;
    inPlace_ = true;
    return true;
  }

  const std::string folder = FolderOf(target);
  // The temporary's name must fit a folder entry even beside the longest target name.
  const std::string name = target.substr(target.rfind('/') + 1).substr(0, 200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = folder + "/." + name + ".tmp" + std::to_string(::getpid()) +
                                  "-" + std::to_string(temporaryCounter++);
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    // The replacement keeps the permissions of the file it replaces.
    if (exists) ::fchmod(fd, existing.st_mode & 07777);
    Adopt(fd, std::string(path));
    target_ = target;
    temporary_ = temporary;
    return true;
  }
  return false;
}

void ReplacingFile::Commit() {
  if (inPlace_) {
    File::Close();
    inPlace_ = false;
    return;
  }
  if (temporary_.empty()) throw FileException(target_, EBADF);
  int error = 0;
  {
    // A writer may have closed the file already; the flush then goes through a new descriptor.
    const int fd = Descriptor() >= 0 ? Descriptor()
                                     : ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) error = errno;
    if (fd >= 0 && fd != Descriptor()) ::close(fd);
  }
  File::Close();
  if (error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    const std::string path = target_;
    Discard();
    throw FileException(path, error);
  }
  FlushFolder(FolderOf(target_));
  temporary_.clear();
}

void ReplacingFile::Discard() {
  File::Close();
  inPlace_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace platform
