#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/Exception.h"
#include "platform/Path.h"

namespace platform {
namespace {

std::atomic<unsigned> temporaryCounter{0};

// The temporaries in the making, for a signal's handler to remove. A slot is claimed before its
// path is written and marked in use after; the handler reads only slots in use.
constexpr int kSlots = 32;
constexpr std::size_t kPathBytes = 4096;
char gPaths[kSlots][kPathBytes];
std::atomic<int> gSlotState[kSlots];  // 0 free, 1 claimed, 2 in use

// Files first, then the folders they emptied.
void RemoveAndRaise(int signal) {
  for (int i = 0; i < kSlots; ++i) {
    if (gSlotState[i].load() == 2) ::unlink(gPaths[i]);
  }
  for (int i = 0; i < kSlots; ++i) {
    if (gSlotState[i].load() == 2) ::rmdir(gPaths[i]);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

int RemoveOnSignal(const std::string& path) {
  if (path.size() >= kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (gSlotState[i].compare_exchange_strong(expected, 1)) {
      std::memcpy(gPaths[i], path.c_str(), path.size() + 1);
      gSlotState[i].store(2);
      return i;
    }
  }
  return -1;
}

void KeepOnSignal(int slot) {
  if (slot >= 0) gSlotState[slot].store(0);
}

namespace {

// A part of a temporary's name that another user cannot foresee.
std::string RandomPart() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    value = (std::uint64_t{temporaryCounter++} << 32) ^ static_cast<std::uint64_t>(::getpid());
  }
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string text;
  for (int i = 0; i < 10; ++i, value /= 36) text += kDigits[value % 36];
  return text;
}

// The file to replace: a symbolic link is followed, so that the link stays a link. Empty for a
// link that leads nowhere, which is not written through (a new file would replace the link).
std::string TargetOf(const std::string& resolved) {
  std::error_code error;
  if (!std::filesystem::is_symlink(resolved, error)) return resolved;
  if (!std::filesystem::exists(resolved, error)) return std::string();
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

void RemoveTemporariesOnSignals() {
  static const bool installed = [] {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction old {};
      // A signal the caller chose to ignore stays ignored.
      if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = RemoveAndRaise;
      sigemptyset(&action.sa_mask);
      ::sigaction(signal, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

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
  if (target.empty()) {
    errno = ENOENT;
    return false;
  }
  struct stat existing;
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // A file its owner made read-only is not replaced, as a copy without force would not.
  if (exists && S_ISREG(existing.st_mode) && ::access(target.c_str(), W_OK) != 0) return false;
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
    const std::string temporary =
        folder + "/." + name + ".tmp" + std::to_string(::getpid()) + "-" + RandomPart();
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    // The replacement keeps the permissions of the file it replaces.
    if (exists) ::fchmod(fd, existing.st_mode & 07777);
    Adopt(fd, std::string(path));
    target_ = target;
    temporary_ = temporary;
    slot_ = RemoveOnSignal(temporary_);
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
  KeepOnSignal(slot_);
  slot_ = -1;
  temporary_.clear();
}

void ReplacingFile::Discard() {
  File::Close();
  inPlace_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  KeepOnSignal(slot_);
  slot_ = -1;
  temporary_.clear();
}

bool ReplaceFileWith(std::string_view path, std::string_view bytes) {
  ReplacingFile file;
  if (!file.Open(path)) return false;
  try {
    file.Write(bytes.data(), bytes.size());
    file.Commit();
  } catch (const FileException&) {
    return false;
  }
  return true;
}

}  // namespace platform
