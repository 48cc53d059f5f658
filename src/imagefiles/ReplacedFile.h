#pragma once
// The one place where outputs are written beside their target and renamed over it: the
// temporary name lives in the target's folder, so the rename replaces the file whole. An
// interrupting signal (SIGINT, SIGTERM, SIGHUP) removes the temporary files before it ends the
// process.

#include <cstdio>
#include <string>

namespace imagefiles {

class ReplacedFile {
 public:
  explicit ReplacedFile(std::string target);
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  // Removes the temporary file unless Commit put it in place.
  ~ReplacedFile();

  // The name to write to.
  const std::string& TemporaryPath() const { return temporary_; }
  // Flushes the written temporary file to disk and renames it over the target. Throws
  // ImageError.
  void Commit();
  // Closes the stream written to the temporary file (null afterwards), then Commit.
  void Commit(std::FILE*& stream);

 private:
  std::string target_;
  std::string temporary_;
  bool committed_ = false;
  int slot_ = -1;  // in the list a signal's handler removes
};

// True when both names lead to the same existing file (a link or another spelling included).
bool IsSameFile(const std::string& first, const std::string& second);

}  // namespace imagefiles
