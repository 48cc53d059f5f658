#pragma once
// A file opened by path. Open failures are results; read, write and seek failures of an open
// file throw FileException. Share modes of the original system are accepted and ignored.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class File {
 public:
  enum class Mode {
    kRead,       // existing file, reading
    kWrite,      // existing file, writing
    kReadWrite,  // existing file, both
    kCreate,     // created or truncated, writing
    kCreateReadWrite,
  };
  enum class Origin { kBegin, kCurrent, kEnd };

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  // Opens the path (either separator, names matched without regard to case where needed).
  // False when the path does not fit a path buffer, names a folder or cannot be opened.
  bool Open(std::string_view path, Mode mode);
  bool IsOpen() const { return fd_ >= 0; }
  // The path as it was opened.
  const std::string& Path() const { return path_; }

  // Reads up to `size` bytes; fewer only at the end of the file.
  std::size_t Read(void* buffer, std::size_t size);
  void Write(const void* buffer, std::size_t size);
  std::uint64_t Seek(std::int64_t offset, Origin origin = Origin::kBegin);
  std::uint64_t Length();
  void Close();

 protected:
  // Takes over an open descriptor; `path` names it in exceptions.
  void Adopt(int fd, std::string path);
  int Descriptor() const { return fd_; }

 private:
  [[noreturn]] void Fail(int error) const;

  int fd_ = -1;
  std::string path_;
};

// Test hook: after `bytes` more bytes written through any File, the next write fails as on a
// full disk (FailWriteAfter) or the process is killed with SIGKILL (KillWriteAfter). Inert
// until a test arms it; Reset disarms it.
struct FileFaults {
  static void FailWriteAfter(std::uint64_t bytes);
  static void KillWriteAfter(std::uint64_t bytes);
  static void Reset();
};

}  // namespace platform
