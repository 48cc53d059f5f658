/*
 * Reads and writes go through binary streams without reporting errors, so a caller sees a failure
 * only in the contents.
 */
#pragma once
// Whole-file reads and writes for the tests, in binary so that bytes pass unchanged.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteText(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text can be read back at once.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace test_support
