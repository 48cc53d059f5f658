#include "imagefiles/ReplacedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "imagefiles/ImageFormat.h"
#include "platform/Exception.h"

namespace imagefiles {

namespace {

// The temporary files in the making, for a signal's handler to remove: an interrupted
// conversion leaves nothing behind. Files are made and committed on one thread; the handler only
// reads.
constexpr int kSlots = 4;
constexpr std::size_t kPathBytes = 4096;
char gPaths[kSlots][kPathBytes];
volatile std::sig_atomic_t gInUse[kSlots];

void RemoveAndRaise(int signal) {
  for (int i = 0; i < kSlots; ++i) {
    if (gInUse[i]) ::unlink(gPaths[i]);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void InstallHandlers() {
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

int Register(const std::string& path) {
  if (path.size() >= kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (!gInUse[i]) {
      std::memcpy(gPaths[i], path.c_str(), path.size() + 1);
      gInUse[i] = 1;
      return i;
    }
  }
  return -1;
}

void Unregister(int slot) {
  if (slot >= 0) gInUse[slot] = 0;
}

}  // namespace

ReplacedFile::ReplacedFile(std::string target) : target_(std::move(target)) {
  InstallHandlers();
  if (!file_.OpenAsGiven(target_)) {
    throw ImageError("cannot write " + target_ + ": " + std::strerror(errno));
  }
  if (!file_.TemporaryPath().empty()) slot_ = Register(file_.TemporaryPath());
}

ReplacedFile::~ReplacedFile() {
  file_.Discard();
  Unregister(slot_);
}

const std::string& ReplacedFile::TemporaryPath() const {
  return file_.TemporaryPath().empty() ? file_.TargetPath() : file_.TemporaryPath();
}

void ReplacedFile::Commit() {
  try {
    file_.Commit();
  } catch (const platform::FileException& e) {
    throw ImageError("cannot write " + target_ + ": " + std::strerror(e.Error()));
  }
  Unregister(slot_);
  slot_ = -1;
}

void ReplacedFile::Commit(std::FILE*& stream) {
  const bool closed = std::fclose(stream) == 0;
  stream = nullptr;
  if (!closed) throw ImageError("cannot write " + target_ + ": " + std::strerror(errno));
  Commit();
}

bool IsSameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace imagefiles
