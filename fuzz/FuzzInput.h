#pragma once
// A fuzz input written to a temporary file of its own, for parsers that read files by name.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzz_support {

// The same file for every input of a run: "/tmp/tintara-fuzz-<kind>-XXXXXX".
inline const std::string& InputPath(const char* kind) {
  static const std::string path = [kind] {
    std::string pattern = std::string("/tmp/tintara-fuzz-") + kind + "-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    return pattern;
  }();
  return path;
}

inline const std::string& WriteInput(const char* kind, const std::uint8_t* data, std::size_t size) {
  const std::string& path = InputPath(kind);
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return path;
}

}  // namespace fuzz_support
