#pragma once
// The outputs of tintara written whole or not at all, through the platform's ReplacingFile:
// the path is taken as the command line gives it, and an interrupting signal (SIGINT, SIGTERM,
// SIGHUP) removes the temporary files before it ends the process. The engine's writers do
// without the signals: a library leaves its host's handlers alone.

#include <cstdio>
#include <string>

#include "platform/ReplacingFile.h"

namespace imagefiles {

class ReplacedFile {
 public:
  // Throws ImageError when the temporary cannot be made.
  explicit ReplacedFile(std::string target);
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  // Removes the temporary file unless Commit put it in place.
  ~ReplacedFile();

  // The open temporary, for writers that write through the platform's files.
  platform::File& File() { return file_; }
  // The name a writer that takes a path writes to: the temporary, or the target itself when
  // that is a device or a pipe.
  const std::string& TemporaryPath() const;
  // Flushes the written temporary file to disk and renames it over the target. Throws
  // ImageError.
  void Commit();
  // Closes the stream written to the temporary file (null afterwards), then Commit.
  void Commit(std::FILE*& stream);

 private:
  platform::ReplacingFile file_;
  std::string target_;
};

// True when both names lead to the same existing file (a link or another spelling included).
bool IsSameFile(const std::string& first, const std::string& second);

}  // namespace imagefiles
