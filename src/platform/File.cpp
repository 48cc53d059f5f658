/*
 * Gives a File one of two sources: a descriptor on disk or a shared read-only buffer in memory.
 * Open decides by looking the path up among the memory files first, and Read, Write, Seek and
 * Length test memory_ before they use the descriptor. A file that cannot be opened is reported as
 * false, while errors on an open file go through Fail, which throws with the path. An armed write
 * fault, shared by all File objects, cuts writing off after a set number of bytes.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/Exception.h"
#include "platform/Path.h"

namespace platform {
namespace {

enum class WriteFault { kNone, kFail, kKill };
WriteFault writeFault = WriteFault::kNone;
std::uint64_t bytesBeforeFault = 0;

// How many of `size` bytes may be written before the armed fault strikes.
std::size_t BytesAllowed(std::size_t size) {
  // With 10 bytes armed, a write of 6 leaves 4, and the next write of 6 is allowed only 4. The
  // budget is not reduced in that second case; the shortened write does so itself.
  if (writeFault == WriteFault::kNone || size <= bytesBeforeFault) {
    if (writeFault != WriteFault::kNone) bytesBeforeFault -= size;
    return size;
  }
  return static_cast<std::size_t>(bytesBeforeFault);
}

using MemoryFile = std::shared_ptr<const std::vector<std::uint8_t>>;

std::map<std::string, MemoryFile>& MemoryFileMap() {
  static std::map<std::string, MemoryFile> files;
  return files;
}

MemoryFile FindMemoryFile(std::string_view path) {
  std::map<std::string, MemoryFile>& files = MemoryFileMap();
  // Without memory files an open skips normalising the path for the lookup.
  if (files.empty()) return nullptr;
  const auto found = files.find(NormalizePath(path));
  return found == files.end() ? nullptr : found->second;
}

}  // namespace

File::File(File&& other) noexcept
    : fd_(other.fd_),
      path_(std::move(other.path_)),
      memory_(std::move(other.memory_)),
      position_(other.position_) {
  // The source gives up the descriptor, or its destructor would close the file now held here.
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  // Without this test, assigning a file to itself would close it.
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    memory_ = std::move(other.memory_);
    position_ = other.position_;
    other.fd_ = -1;
  }
  return *this;
}

File::~File() { Close(); }

bool File::Open(std::string_view path, Mode mode) {
  // The previous file is released even when the new one cannot be opened.
  Close();
  if (path.empty() || !FitsPathBuffer(path)) return false;
  if (MemoryFile memory = FindMemoryFile(path)) {
    // A memory file hides a disk file of the same path, and a writing mode is refused rather than
    // passed on to the disk.
    if (mode != Mode::kRead) return false;
    // The shared pointer keeps the bytes alive for this reader if the entry is later replaced or
    // cleared.
    memory_ = std::move(memory);
    position_ = 0;
    path_ = std::string(path);
    return true;
  }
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
  // Opening a directory for reading succeeds, so directories have to be refused here.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  // Error messages show the path as the caller wrote it, not the resolved one.
  path_ = std::string(path);
  return true;
}

std::size_t File::Read(void* buffer, std::size_t size) {
  if (memory_) {
    // Seek may have moved past the end; the comparison then gives 0 bytes left instead of a
    // wrapped difference.
    const std::uint64_t left = position_ < memory_->size() ? memory_->size() - position_ : 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    if (count > 0) std::memcpy(buffer, memory_->data() + position_, count);
    position_ += count;
    return count;
  }
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  // One read may deliver less than asked, so the loop goes on; a count below size means the end of
  // the file.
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
  if (memory_) Fail(EBADF);
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  const std::size_t allowed = BytesAllowed(size);
  if (allowed < size) {
    // The permitted part is really written before the fault strikes. The inner call fits the
    // budget exactly, so it does not recurse again.
    Write(bytes, allowed);
    if (writeFault == WriteFault::kKill) ::raise(SIGKILL);
    Fail(ENOSPC);
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that accepts no bytes is treated as a full disk; otherwise the loop could turn
    // forever.
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

std::uint64_t File::Seek(std::int64_t offset, Origin origin) {
  if (memory_) {
    const std::int64_t base = origin == Origin::kBegin     ? 0
                              : origin == Origin::kCurrent ? static_cast<std::int64_t>(position_)
                                                           : static_cast<std::int64_t>(memory_->size());
    // Positions before the start are refused: from 10, an offset of -11 fails. Positions beyond
    // the end are accepted, and reads there return 0.
    if (offset < -base) Fail(EINVAL);
    position_ = static_cast<std::uint64_t>(base + offset);
    return position_;
  }
  const int whence = origin == Origin::kBegin ? SEEK_SET : origin == Origin::kCurrent ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(fd_, offset, whence);
  if (at < 0) Fail(errno);
  return static_cast<std::uint64_t>(at);
}

std::uint64_t File::Length() {
  if (memory_) return memory_->size();
  struct stat st;
  if (::fstat(fd_, &st) != 0) Fail(errno);
  return static_cast<std::uint64_t>(st.st_size);
}

// Calling this again does nothing, since both sources are already reset; path_ is kept.
void File::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  memory_.reset();
}

// The File owns the descriptor from here on and closes it.
void File::Adopt(int fd, std::string path) {
  Close();
  fd_ = fd;
  path_ = std::move(path);
}

void File::Fail(int error) const { throw FileException(path_, error); }

void MemoryFiles::Add(std::string_view path, std::span<const std::uint8_t> bytes) {
  // The bytes are copied, so the caller's buffer may go; an entry with the same normalised path is
  // replaced.
  MemoryFileMap()[NormalizePath(path)] =
      std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
}

void MemoryFiles::Clear() { MemoryFileMap().clear(); }

void FileFaults::FailWriteAfter(std::uint64_t bytes) {
  writeFault = WriteFault::kFail;
  bytesBeforeFault = bytes;
}

void FileFaults::KillWriteAfter(std::uint64_t bytes) {
  writeFault = WriteFault::kKill;
  bytesBeforeFault = bytes;
}

// The byte count can stay as it is, because it is not consulted while no fault is armed.
void FileFaults::Reset() { writeFault = WriteFault::kNone; }

}  // namespace platform
