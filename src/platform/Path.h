#pragma once
// Paths as the system builds them: "\" and "/" are both separators, names are matched
// case-insensitively when the exact name does not exist, and a path must fit a buffer of
// kMaxPath characters including its terminator.

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kMaxPath = 256;

// True when the path fits a kMaxPath buffer (at most 255 characters).
inline bool FitsPathBuffer(std::string_view path) {
  return path.size() < kMaxPath;
}

// "\" turned into "/", repeated separators folded, "." and ".." resolved lexically
// (as the path itself says, whether or not the folders exist).
std::string NormalizePath(std::string_view path);

// The existing file or folder that the path names, matched component by component without
// regard to case where the exact component does not exist. For a path that does not exist,
// the folders are resolved and the last component is kept (or replaced by its twin that
// differs only in case), so that creating it writes the twin. Empty when a folder is missing.
std::string ResolvePath(std::string_view path);

// The path as it stands on disk, for what the system shows or hands on: clean, and spelled as
// the existing file is (cleaned only, when a folder of it is missing).
std::string ShownPath(std::string_view path);

// The colour folder of a host folder: the host folder followed by "/../color". For the
// installed copy's program or library folder, which have none beside them, the user's own
// colour folder, made on first use (or the shared one, read-only, when it cannot be made).
std::string ColourFolder(std::string_view hostFolder);

// The folder of the shared library (or program) whose code holds `address`; empty when it
// cannot be told.
std::string FolderOfCode(const void* address);

// Folder and name joined with "/".
std::string JoinPath(std::string_view folder, std::string_view name);

// Paths kept in a file of a folder, so that the folder can move: a path inside the folder is
// kept relative to it ("Hpsjtw.icm", "sub/x.icm"), any other stays as it is. Both paths are
// compared as absolute, normalized paths.
std::string PathInFolder(std::string_view path, std::string_view folder);
// The path that a kept path names: a relative one as the full, normalized path below the
// folder (itself taken from the current directory when relative); any other as it is.
std::string PathFromFolder(std::string_view kept, std::string_view folder);

}  // namespace platform
