// The page loop: pages handed on run one after the other, never inside each other, and what a
// handler leaves for after its chain runs when that chain is over, newest first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/PageRegistry.h"

namespace dialogs {
namespace {

enum : int { kA = 9101, kB, kC, kD, kSub, kSubNext };

class PageLoopTest : public ::testing::Test {
 protected:
  // A page that notes its run and checks that no other page is running around it.
  PageRunner Page(const std::string& name, int result, std::function<void()> handler = {}) {
    return [this, name, result, handler] {
      log.push_back("run " + name);
      EXPECT_EQ(running++, 0) << name << " runs inside another page";
      if (handler) handler();
      --running;
      return result;
    };
  }
  std::function<void()> Note(const std::string& text) {
    return [this, text] { log.push_back(text); };
  }

  std::vector<std::string> log;
  int running = 0;
};

TEST_F(PageLoopTest, HandedOnPagesRunOneAfterTheOtherAndContinuationsUnwindNewestFirst) {
  const PageRegistration a{kA, Page("A", 5, [this] { HandOn(kB, Note("after A")); })};
  // B's continuation hands on D: D's chain runs before A's continuation, as it would have
  // inside B's handler.
  const PageRegistration b{kB, Page("B", 7, [this] {
                             HandOn(kC, [this] {
                               log.push_back("after B");
                               HandOn(kD, Note("after D"));
                             });
                           })};
  const PageRegistration c{kC, Page("C", 1)};
  const PageRegistration d{kD, Page("D", 1)};

  EXPECT_EQ(RunPage(kA), std::optional<int>(5));
  EXPECT_EQ(log, (std::vector<std::string>{"run A", "run B", "run C", "after B", "run D",
                                           "after D", "after A"}));
  EXPECT_EQ(RunPage(kA + 100), std::nullopt);
}

// A page that runs a page loop of its own (a sub-flow) gets its pages run before it goes on;
// its outer loop does not see them.
TEST_F(PageLoopTest, ALoopInsideAPageKeepsItsOwnPages) {
  const PageRegistration sub{kSub, [this] {
                               log.push_back("run sub");
                               HandOn(kSubNext, Note("after sub"));
                               return 3;
                             }};
  const PageRegistration subNext{kSubNext, [this] {
                                   log.push_back("run sub next");
                                   return 0;
                                 }};
  const int result = RunPages([this] {
    EXPECT_EQ(RunPage(kSub), std::optional<int>(3));
    log.push_back("back in first");
    return 9;
  });
  EXPECT_EQ(result, 9);
  EXPECT_EQ(log, (std::vector<std::string>{"run sub", "run sub next", "after sub",
                                           "back in first"}));
}

// Outside any loop, a page handed on runs at once, then the continuation; a page that is
// gone by the time its turn comes is passed over.
TEST_F(PageLoopTest, OutsideALoopAHandedOnPageRunsAtOnce) {
  const PageRegistration a{kA, Page("A", 1, [this] { HandOn(kB + 50, Note("after gone")); })};
  HandOn(kA, Note("after A"));
  EXPECT_EQ(log, (std::vector<std::string>{"run A", "after gone", "after A"}));
}

}  // namespace
}  // namespace dialogs
