#include "platform/File.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Exception.h"
#include "platform/Path.h"

namespace platform {
namespace {

enum class WriteFault { kNone, kFail, kKill };
WriteFault writeFault = WriteFault::kNone;
std::uint64_t bytesBeforeFault = 0;

// How many of `size` bytes may be written before the armed fault strikes.
std::size_t BytesAllowed(std::size_t size) {
  if (writeFault == WriteFault::kNone || size <= bytesBeforeFault) {
    if (writeFault != WriteFault::kNone) bytesBeforeFault -= size;
    return size;
  }
  return static_cast<std::size_t>(bytesBeforeFault);
}

}  // namespace

std::string FileException::What() const {
  return path_ + ": " + std::strerror(error_);
}

File::File(File&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

File::~File() { Close(); }

bool File::Open(std::string_view path, Mode mode) {
  Close();
  if (path.empty() || !FitsPathBuffer(path)) return false;
  const std::string resolved = ResolvePath(path);
  if (resolved.empty()) return false;
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kRead: flags |= O_RDONLY; break;
    case Mode::kWrite: flags |= O_WRONLY; break;
    case Mode::kReadWrite: flags |= O_RDWR; break;
    case Mode::kCreate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::kCreateReadWrite: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  int fd;
  do {
    fd = ::open(resolved.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = std::string(path);
  return true;
}

std::size_t File::Read(void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd_, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void File::Write(const void* buffer, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  const std::size_t allowed = BytesAllowed(size);
  if (allowed < size) {
    Write(bytes, allowed);
    if (writeFault == WriteFault::kKill) ::raise(SIGKILL);
    Fail(ENOSPC);
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

std::uint64_t File::Seek(std::int64_t offset, Origin origin) {
  const int whence = origin == Origin::kBegin ? SEEK_SET : origin == Origin::kCurrent ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(fd_, offset, whence);
  if (at < 0) Fail(errno);
  return static_cast<std::uint64_t>(at);
}

std::uint64_t File::Length() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail(errno);
  return static_cast<std::uint64_t>(st.st_size);
}

void File::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void File::Adopt(int fd, std::string path) {
  Close();
  fd_ = fd;
  path_ = std::move(path);
}

void File::Fail(int error) const { throw FileException(path_, error); }

void FileFaults::FailWriteAfter(std::uint64_t bytes) {
  writeFault = WriteFault::kFail;
  bytesBeforeFault = bytes;
}

void FileFaults::KillWriteAfter(std::uint64_t bytes) {
  writeFault = WriteFault::kKill;
  bytesBeforeFault = bytes;
}

void FileFaults::Reset() { writeFault = WriteFault::kNone; }

}  // namespace platform
