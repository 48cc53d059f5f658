#pragma once
// A file written whole or not at all. The bytes go to a temporary file beside the target;
// Commit flushes it to the device and renames it over the target in one step. Until then the
// target stays as it was, and a failure, a full disk, a kill or destruction without Commit
// leaves it so (or leaves no file where there was none).

#include <string>
#include <string_view>

#include "platform/File.h"

namespace platform {

// From now on SIGINT, SIGTERM and SIGHUP remove every temporary still in the making before they
// end the process. For programs: a library leaves its host's handlers alone.
void RemoveTemporariesOnSignals();
// Adds a file, or a folder emptied of the files added, to what those signals remove; the
// slot for KeepOnSignal, -1 when the list is full.
int RemoveOnSignal(const std::string& path);
void KeepOnSignal(int slot);

class ReplacingFile : public File {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Without Commit the temporary is removed.
  ~ReplacingFile();

  // Creates the temporary for the file `path` names: its case-insensitive twin when that
  // exists, the file a symbolic link points to. Open for reading and writing. False, as
  // File::Open, when the path does not fit a path buffer, its folder is missing or names a
  // folder, the file is read-only to this user, a link leads nowhere, or the temporary cannot
  // be created. A device or pipe is written in place. The temporary's name has a random part.
  bool Open(std::string_view path);
  // As Open, for a path as the operating system takes it (a user's command line): no other
  // separator, no twin of another case, no buffer limit. errno says why it failed.
  bool OpenAsGiven(const std::string& path);
  // The file that Commit replaces.
  const std::string& TargetPath() const { return target_; }
  // The temporary, for writers that take a path.
  const std::string& TemporaryPath() const { return temporary_; }

  // Flushes the temporary and renames it over the target. A device error throws
  // FileException after the temporary is removed; the target is then as it was.
  void Commit();
  // Removes the temporary; the target stays as it was.
  void Discard();

 private:
  // `resolved` is the path to open, `path` names the file in exceptions.
  bool Create(std::string_view path, const std::string& resolved);

  std::string target_;
  std::string temporary_;
  bool inPlace_ = false;
  int slot_ = -1;  // in the list a signal's handler removes
};

// Replaces the file whole by the bytes; false, with the old file as it was, when it cannot be
// created or written.
bool ReplaceFileWith(std::string_view path, std::string_view bytes);

}  // namespace platform
