#include "imagefiles/ReplacedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "imagefiles/ImageFormat.h"

namespace imagefiles {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ReplacedFile::ReplacedFile(std::string target) : target_(std::move(target)) {
  std::string pattern = FolderOf(target_) + "/." + NameOf(target_) + ".tintara-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    throw ImageError("cannot write " + target_ + ": " + std::strerror(errno));
  }
  // mkstemp makes the file private; the output gets the permissions a new file would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  temporary_ = name.data();
}

ReplacedFile::~ReplacedFile() {
  if (!committed_) ::unlink(temporary_.c_str());
}

void ReplacedFile::Commit() {
  const int fd = ::open(temporary_.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    throw ImageError("cannot write " + target_ + ": " + std::strerror(error));
  }
  ::close(fd);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    throw ImageError("cannot write " + target_ + ": " + std::strerror(errno));
  }
  committed_ = true;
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
