#pragma once
// The program's own operator new, which fails the allocation a test names. It replaces the
// global operator new and delete, so only one source file of a test program includes it.

#include <cstdlib>
#include <new>

namespace test_support {

inline int failingAllocation = 0;  // the n-th allocation from now fails; 0: none

}  // namespace test_support

// malloc and free behind new and delete are a matching pair; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (test_support::failingAllocation > 0 && --test_support::failingAllocation == 0)
    throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
