#pragma once
// How many files the test program holds open, to see that a failure closes what it opened.

#include <cstddef>
#include <filesystem>

namespace test_support {

inline std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

}  // namespace test_support
