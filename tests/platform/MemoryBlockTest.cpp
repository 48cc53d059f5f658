/*
 * Checks that MemoryBlock hands out zeroed memory, keeps its address while it is locked, unlocked
 * and moved, and turns a failed allocation into an empty block. The MemoryFaults hooks make a
 * chosen later call fail, so the failure paths can be reached without running out of memory. Their
 * counters are shared by the whole process, which is why the order of setting a fault, allocating
 * and locking matters in the tests below.
 */
#include "platform/MemoryBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using platform::MemoryBlock;
using platform::MemoryFaults;

// The fault hooks are process-wide; every test leaves them off.
class MemoryBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { MemoryFaults::Reset(); }
  void TearDown() override { MemoryFaults::Reset(); }
};

TEST_F(MemoryBlockTest, AllocationIsZeroFilled) {
  // A block of the same size freed dirty first, so that reused memory shows.
  {
    MemoryBlock dirty = MemoryBlock::Allocate(4096);
    ASSERT_TRUE(dirty);
    // A pattern without zero bytes makes leftover content show up in the check below.
    std::memset(dirty.Lock(), 0xA5, dirty.Size());
  }
  MemoryBlock block = MemoryBlock::Allocate(4096);
  ASSERT_TRUE(block);
  EXPECT_EQ(block.Size(), 4096u);
  const auto* bytes = static_cast<const std::uint8_t*>(block.Lock());
  ASSERT_NE(bytes, nullptr);
  // ASSERT stops at the first wrong byte instead of reporting up to 4096 of them.
  for (std::size_t i = 0; i < block.Size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(MemoryBlockTest, LockGivesTheSameMemoryEachTime) {
  MemoryBlock block = MemoryBlock::Allocate(16);
  auto* first = static_cast<std::uint8_t*>(block.Lock());
  ASSERT_NE(first, nullptr);
  first[15] = 42;
  block.Unlock();
  // Compacting while the block is unlocked must neither move nor discard it.
  MemoryBlock::Compact();
  auto* second = static_cast<std::uint8_t*>(block.Lock());
  EXPECT_EQ(second, first);
  EXPECT_EQ(second[15], 42);
}

TEST_F(MemoryBlockTest, EmptyBlockOfSizeZero) {
  // A block of size 0 still counts as allocated, unlike a default-constructed one.
  MemoryBlock block = MemoryBlock::Allocate(0);
  EXPECT_TRUE(block);
  EXPECT_EQ(block.Size(), 0u);
  MemoryBlock none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.Lock(), nullptr);
}

TEST_F(MemoryBlockTest, MoveAndFree) {
  MemoryBlock a = MemoryBlock::Allocate(100);
  // The address follows the memory from a to b to c, showing that moves hand it over without a
  // copy.
  void* memory = a.Lock();
  MemoryBlock b(std::move(a));
  EXPECT_FALSE(a);
  EXPECT_EQ(a.Size(), 0u);
  EXPECT_EQ(a.Lock(), nullptr);
  EXPECT_EQ(b.Lock(), memory);
  EXPECT_EQ(b.Size(), 100u);

  MemoryBlock c = MemoryBlock::Allocate(7);
  c = std::move(b);  // c's own block is freed (the leak checker of the sanitizer build sees it)
  EXPECT_FALSE(b);
  EXPECT_EQ(c.Lock(), memory);
  EXPECT_EQ(c.Size(), 100u);

  c.Free();
  EXPECT_FALSE(c);
  EXPECT_EQ(c.Size(), 0u);
  EXPECT_EQ(c.Lock(), nullptr);
  // Freeing an already empty block does nothing.
  c.Free();
  EXPECT_FALSE(c);
}

TEST_F(MemoryBlockTest, HugeAllocationGivesAnEmptyBlock) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer stops on an impossible allocation";
#else
  // The failure is reported by an empty block, not by an exception.
  MemoryBlock block = MemoryBlock::Allocate(SIZE_MAX);
  EXPECT_FALSE(block);
  EXPECT_EQ(block.Size(), 0u);
  EXPECT_EQ(block.Lock(), nullptr);
#endif
}

// Which of five calls succeed after the fault was set to `nth`.
std::vector<bool> Allocations(int nth) {
  MemoryFaults::FailAllocation(nth);
  std::vector<bool> ok;
  for (int i = 0; i < 5; ++i) ok.push_back(static_cast<bool>(MemoryBlock::Allocate(8)));
  return ok;
}

std::vector<bool> Locks(int nth) {
  // Allocated before the fault is set, so the block itself is there whatever nth is.
  MemoryBlock block = MemoryBlock::Allocate(8);
  MemoryFaults::FailLock(nth);
  std::vector<bool> ok;
  for (int i = 0; i < 5; ++i) ok.push_back(block.Lock() != nullptr);
  return ok;
}

struct FaultCase {
  int nth;
  std::vector<bool> ok;
};

// nth counts from 1: 3 fails the third call and the fourth succeeds again. 0 sets no fault, and 6
// lies beyond the five calls made.
const FaultCase kFaultCases[] = {
    {0, {true, true, true, true, true}},  {1, {false, true, true, true, true}},
    {2, {true, false, true, true, true}}, {3, {true, true, false, true, true}},
    {5, {true, true, true, true, false}}, {6, {true, true, true, true, true}},
};

TEST_F(MemoryBlockTest, FaultHookFailsTheNthCallOnce) {
  for (const FaultCase& c : kFaultCases) {
    EXPECT_EQ(Allocations(c.nth), c.ok) << "allocation " << c.nth;
    // For nth 6 the fault is still pending after five allocations; without this reset the
    // allocation inside Locks would be the sixth and fail.
    MemoryFaults::Reset();
    EXPECT_EQ(Locks(c.nth), c.ok) << "lock " << c.nth;
    MemoryFaults::Reset();
  }
}

TEST_F(MemoryBlockTest, FaultHooksAreSeparateAndReset) {
  // A lock fault does not touch allocations, nor an allocation fault locks.
  MemoryFaults::FailLock(1);
  MemoryBlock block = MemoryBlock::Allocate(8);
  EXPECT_TRUE(block);
  EXPECT_EQ(block.Lock(), nullptr);
  EXPECT_NE(block.Lock(), nullptr);  // the block itself is unharmed

  MemoryFaults::FailAllocation(1);
  // A lock in between does not use up the allocation fault, which still hits the next Allocate.
  EXPECT_NE(block.Lock(), nullptr);
  EXPECT_FALSE(MemoryBlock::Allocate(8));

  MemoryFaults::FailAllocation(1);
  MemoryFaults::FailLock(1);
  MemoryFaults::Reset();
  EXPECT_TRUE(MemoryBlock::Allocate(8));
  EXPECT_NE(block.Lock(), nullptr);

  // Counting starts again with each call.
  MemoryFaults::FailAllocation(3);
  EXPECT_TRUE(MemoryBlock::Allocate(8));
  // The call made under the earlier setting no longer counts, so the next allocation passes and
  // the one after it fails.
  MemoryFaults::FailAllocation(2);
  EXPECT_TRUE(MemoryBlock::Allocate(8));
  EXPECT_FALSE(MemoryBlock::Allocate(8));
}

}  // namespace
