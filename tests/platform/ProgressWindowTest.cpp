/*
 * Checks how a progress window limits its position, shortens its text and reports to the front
 * end. Tests of the limits read State() directly, while tests of what is displayed install a
 * recorder through ScopedFrontEnd and read the states and closings it collected. The recorder is
 * declared before the scope, and the scope before the window, so that the window is destroyed
 * first and can still report its closing.
 */
#include "platform/ProgressWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/RecordingFrontEnd.h"

namespace {

using platform::ProgressWindow;
using platform::RecordingFrontEnd;
using platform::ScopedFrontEnd;

struct LimitCase {
  std::uint16_t minimum;
  std::uint16_t maximum;
  std::uint16_t position;
  std::uint16_t shown;
};

// Raised to the minimum, then lowered to the maximum.
constexpr LimitCase kLimitCases[] = {
    {10, 20, 15, 15},
    {10, 20, 10, 10},
    {10, 20, 20, 20},
    {10, 20, 9, 10},
    {10, 20, 0, 10},
    {10, 20, 21, 20},
    {10, 20, 65535, 20},
    {0, 287, 300, 287},
    {0, 36360, 36361, 36360},
    {100, 100, 5, 100},
    {100, 100, 500, 100},
    // A range given upside down: the lowering to the maximum comes last.
    {20, 10, 5, 10},
    {20, 10, 15, 10},
    {20, 10, 25, 10},
};

// Each row goes through the constructor, SetPosition and Change, since all three must apply the
// same limits. For {10, 20, 9, 10} the position 9 is raised to 10 on each route.
TEST(ProgressWindowTest, PositionIsKeptWithinTheRange) {
  for (const LimitCase& c : kLimitCases) {
    const ProgressWindow constructed("text", c.minimum, c.maximum, c.position, 10);
    EXPECT_EQ(constructed.State().position, c.shown)
        << "construct " << c.minimum << ".." << c.maximum << " at " << c.position;

    ProgressWindow moved("text", c.minimum, c.maximum, c.minimum, 10);
    moved.SetPosition(c.position);
    EXPECT_EQ(moved.State().position, c.shown)
        << "set position " << c.minimum << ".." << c.maximum << " at " << c.position;

    // The starting position 30000 is not the expected result of any row, so a Change that left the
    // old position in place would fail.
    ProgressWindow changed("text", 0, 65535, 30000, 1);
    changed.Change("other", c.minimum, c.maximum, c.position, 20);
    EXPECT_EQ(changed.State().position, c.shown)
        << "change " << c.minimum << ".." << c.maximum << " at " << c.position;
    EXPECT_EQ(changed.State().minimum, c.minimum);
    EXPECT_EQ(changed.State().maximum, c.maximum);
    EXPECT_EQ(changed.State().step, 20);
    EXPECT_EQ(changed.State().text, "other");
  }
}

TEST(ProgressWindowTest, NarrowedRangeIsFilledByItsMaximum) {
  RecordingFrontEnd recording;
  ScopedFrontEnd scope(recording);
  ProgressWindow window("Creating ICC Profile. Please waiting...", 0, 36360, 0, 100);
  window.Create();
  window.SetPosition(36360);
  window.Change("Creating ICC Profile. Please waiting...", 0, 1089, 0, 20);
  window.SetPosition(1089);
  // Calling back() on an empty vector is undefined, so the test stops here if nothing was
  // recorded.
  ASSERT_FALSE(recording.progress.empty());
  EXPECT_EQ(recording.progress.back().minimum, 0);
  EXPECT_EQ(recording.progress.back().maximum, 1089);
  EXPECT_EQ(recording.progress.back().position, 1089);
  EXPECT_EQ(recording.progress.back().step, 20);
  // A position of the old range is the full bar of the new one.
  window.SetPosition(36360);
  EXPECT_EQ(recording.progress.back().position, 1089);
}

// Letters that differ along the text, so that a cut in the wrong place shows.
std::string Text(std::size_t length) {
  std::string text;
  // The letters repeat every 26 characters: a text of 254 ends in 't' (253 % 26 = 19), and one of
  // 255 ends in 'u'.
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

struct TextCase {
  std::size_t length;
  std::size_t shown;
};

// The cut is shorter than the longest text left alone: 255 characters stay whole, but 256 become
// 254, not 255.
constexpr TextCase kTextCases[] = {
    {0, 0}, {254, 254}, {255, 255}, {256, 254}, {300, 254}, {1000, 254},
};

TEST(ProgressWindowTest, LongTextKeepsItsFirst254Characters) {
  for (const TextCase& c : kTextCases) {
    const std::string expected = Text(c.shown);
    const ProgressWindow constructed(Text(c.length), 0, 10, 0, 1);
    EXPECT_EQ(constructed.State().text, expected) << c.length;
    ProgressWindow changed("short", 0, 10, 0, 1);
    changed.Change(Text(c.length), 0, 10, 0, 1);
    EXPECT_EQ(changed.State().text, expected) << c.length;
  }
}

TEST(ProgressWindowTest, FrontEndSeesTheWindowOnlyWhileItIsOpen) {
  RecordingFrontEnd recording;
  ScopedFrontEnd scope(recording);
  {
    ProgressWindow window("Loading Reference Data...", 0, 287, 0, 10);
    // Before Create these calls change only the window's own state, and Destroy on a window that
    // is not open reports no closing.
    window.SetPosition(5);
    window.Change("Loading Reference Data...", 0, 287, 6, 10);
    window.Destroy();
    EXPECT_TRUE(recording.progress.empty());
    EXPECT_EQ(recording.progressClosed, 0);

    // Opening reports the state gathered so far, so the first record has position 6 from the
    // Change above, not the 0 given at construction.
    window.Create();
    window.SetPosition(300);
    window.Change("Creating ICC Profile. Please waiting...", 0, 4225, 7, 50);
    window.Destroy();
    // The second Destroy, the later SetPosition and the destructor at the end of the block must
    // add nothing: three records and one closing remain.
    window.Destroy();
    window.SetPosition(8);
  }
  ASSERT_EQ(recording.progress.size(), 3u);
  EXPECT_EQ(recording.progress[0].text, "Loading Reference Data...");
  EXPECT_EQ(recording.progress[0].maximum, 287);
  EXPECT_EQ(recording.progress[0].position, 6);
  EXPECT_EQ(recording.progress[0].step, 10);
  EXPECT_EQ(recording.progress[1].position, 287);
  EXPECT_EQ(recording.progress[2].text, "Creating ICC Profile. Please waiting...");
  EXPECT_EQ(recording.progress[2].maximum, 4225);
  EXPECT_EQ(recording.progress[2].position, 7);
  EXPECT_EQ(recording.progress[2].step, 50);
  EXPECT_EQ(recording.progressClosed, 1);
}

TEST(ProgressWindowTest, AnOpenWindowIsClosedWhenItGoes) {
  RecordingFrontEnd recording;
  ScopedFrontEnd scope(recording);
  {
    // The inner block ends the window's life while the recorder is still installed, so the closing
    // made by the destructor is counted before the checks.
    ProgressWindow window("Loading Reference Data...", 0, 287, 0, 10);
    window.Create();
  }
  EXPECT_EQ(recording.progress.size(), 1u);
  EXPECT_EQ(recording.progressClosed, 1);
}

}  // namespace
