#pragma once
// Movable memory blocks: allocated zero-filled, locked to a pointer while used, unlocked and
// freed by their owner. Nothing moves here, so compaction does nothing. Allocation never throws;
// an empty block is the failure.

#include <cstddef>

namespace platform {

class MemoryBlock {
 public:
  MemoryBlock() = default;
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;
  MemoryBlock(MemoryBlock&& other) noexcept;
  MemoryBlock& operator=(MemoryBlock&& other) noexcept;
  ~MemoryBlock() { Free(); }

  // A zero-filled block of `size` bytes, or an empty block when memory is short.
  static MemoryBlock Allocate(std::size_t size);
  static void Compact() {}

  explicit operator bool() const { return data_ != nullptr; }
  std::size_t Size() const { return size_; }
  // Pointer to the block, or nullptr when it is empty or the lock fails.
  void* Lock();
  // Nothing moves, so unlocking has nothing to do.
  void Unlock() {}
  void Free();

 private:
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

// Test hook: make the n-th allocation (or lock) from now fail; 0 turns the fault off.
// Counting starts again with each call.
struct MemoryFaults {
  static void FailAllocation(int nth);
  static void FailLock(int nth);
  static void Reset();
};

}  // namespace platform
