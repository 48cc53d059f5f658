// Reading a LUT tag when memory runs out: the message, and an empty tag for the pages. The
// program's own operator new fails the allocation a test names, so it has its own binary.

#include <gtest/gtest.h>

#include <vector>

#include "icc/IccProfile.h"
#include "lut/LutTag.h"
#include "platform/RecordingFrontEnd.h"
#include "support/FailingNew.h"

namespace {

TEST(LutMemoryTest, NoMemoryForTheCopyShowsTheMessageAndAnEmptyTag) {
  icc::IccProfile profile;
  profile.InitHeader(3);
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<std::uint8_t> tables(3 * 256, 7), clut(8 * 3, 9);
  ASSERT_EQ(profile.AddTable(icc::MakeSignature("A2B0"), true, identity, 3, 256, 3, 256, 2,
                             tables.data(), tables.data(), clut.data()),
            icc::kOk);
  platform::RecordingFrontEnd messages;
  const platform::ScopedFrontEnd scoped(messages);

  ASSERT_TRUE(lut::ReadLutTag(profile, 0, lut::LutPart::kClut).Valid());  // the fixture reads
  test_support::failingAllocation = 1;
  const lut::LutTag tag = lut::ReadLutTag(profile, 0, lut::LutPart::kClut);
  test_support::failingAllocation = 0;
  EXPECT_FALSE(tag.Valid());
  EXPECT_TRUE(tag.clut.empty());
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].id, 2152);
  EXPECT_EQ(messages.messages[0].icon, platform::Icon::kExclamation);
}

}  // namespace
