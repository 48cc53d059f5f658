#pragma once
// A file opened by path. Open failures are results; read, write and seek failures of an open
// file throw FileException. Share modes of the original system are accepted and ignored.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  bool IsOpen() const { return fd_ >= 0 || memory_ != nullptr; }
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
  // A file of MemoryFiles, opened for reading.
  std::shared_ptr<const std::vector<std::uint8_t>> memory_;
  std::uint64_t position_ = 0;
};

// Test hook for harnesses that parse from memory: a path added here opens for reading with
// these bytes, whatever is on disk; writing it fails. Inert while nothing is added.
struct MemoryFiles {
  static void Add(std::string_view path, std::span<const std::uint8_t> bytes);
  static void Clear();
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
