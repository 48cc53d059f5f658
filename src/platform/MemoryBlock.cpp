#include "platform/MemoryBlock.h"

#include <cstdlib>

namespace platform {
namespace {

int allocationCountdown = 0;
int lockCountdown = 0;

// True when this call is the one the test asked to fail.
bool Faulted(int& countdown) {
  if (countdown <= 0) return false;
  return --countdown == 0;
}

}  // namespace

MemoryBlock::MemoryBlock(MemoryBlock&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
  if (this != &other) {
    Free();
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

MemoryBlock MemoryBlock::Allocate(std::size_t size) {
  MemoryBlock block;
  if (Faulted(allocationCountdown)) return block;
  // One byte at least, so that a block of size 0 is still a block. Zeroed by calloc, which takes
  // large blocks as fresh pages that are zero already instead of clearing them.
  block.data_ = static_cast<unsigned char*>(std::calloc(size == 0 ? 1 : size, 1));
  if (block.data_ != nullptr) block.size_ = size;
  return block;
}

void* MemoryBlock::Lock() {
  if (data_ == nullptr || Faulted(lockCountdown)) return nullptr;
  return data_;
}

void MemoryBlock::Free() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
}

void MemoryFaults::FailAllocation(int nth) {
  allocationCountdown = nth;
}
void MemoryFaults::FailLock(int nth) {
  lockCountdown = nth;
}
void MemoryFaults::Reset() {
  allocationCountdown = 0;
  lockCountdown = 0;
}

}  // namespace platform
