#pragma once
// Paths as the system builds them: "\" and "/" are both separators, names are matched
// case-insensitively when the exact name does not exist, and a path must fit a buffer of
// kMaxPath characters including its terminator.

#include <string>
#include <string_view>

namespace platform {

inline constexpr std::size_t kMaxPath = 256;

// True when the path fits a kMaxPath buffer (at most 255 characters).
inline bool FitsPathBuffer(std::string_view path) { return path.size() < kMaxPath; }

// "\" turned into "/", repeated separators folded, "." and ".." resolved lexically
// (as the path itself says, whether or not the folders exist).
std::string NormalizePath(std::string_view path);

// The existing file or folder that the path names, matched component by component without
// regard to case where the exact component does not exist. For a path that does not exist,
// the folders are resolved and the last component is kept (or replaced by its twin that
// differs only in case), so that creating it writes the twin. Empty when a folder is missing.
std::string ResolvePath(std::string_view path);

// The colour folder of a host folder: the host folder followed by "/../color".
std::string ColourFolder(std::string_view hostFolder);

// The folder of the shared library (or program) whose code holds `address`; "." when it
// cannot be told.
std::string FolderOfCode(const void* address);

// Folder and name joined with "/".
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace platform
