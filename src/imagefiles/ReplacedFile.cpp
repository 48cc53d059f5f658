/*
 * Wraps the platform's replacing file so that its failures surface as ImageError naming the
 * target. Output goes to the temporary path, and a commit puts it in place; destruction without
 * one discards it.
 */
#include "imagefiles/ReplacedFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "imagefiles/ImageFormat.h"
#include "platform/Exception.h"

namespace imagefiles {

ReplacedFile::ReplacedFile(std::string target) : target_(std::move(target)) {
  platform::RemoveTemporariesOnSignals();
  if (!file_.OpenAsGiven(target_)) {
    throw ImageError("cannot write " + target_ + ": " + std::strerror(errno));
  }
}

ReplacedFile::~ReplacedFile() {
  file_.Discard();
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
}

void ReplacedFile::Commit(std::FILE*& stream) {
  // Closing comes first because it writes out the stream's last buffered bytes, and a failure
  // there must prevent the commit.
  const bool closed = std::fclose(stream) == 0;
  // Cleared before any throw, so that the stream's owner does not close it a second time.
  stream = nullptr;
  if (!closed) throw ImageError("cannot write " + target_ + ": " + std::strerror(errno));
  Commit();
}

bool IsSameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  // An inode number is unique only within its device, so both must match.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace imagefiles
