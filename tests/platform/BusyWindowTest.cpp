// The busy window reaches the front end with its text, once more for each new text, and closes
// once.

#include "platform/BusyWindow.h"

#include <gtest/gtest.h>

#include "platform/RecordingFrontEnd.h"

namespace platform {
namespace {

TEST(BusyWindowTest, OpensWithItsTextAndClosesOnce) {
  RecordingFrontEnd recording;
  ScopedFrontEnd scope(recording);
  {
    BusyWindow busy;
    busy.SetText("not shown before Create");
    EXPECT_TRUE(recording.busy.empty());
    busy.Create();
    busy.SetText("Creating color sample data file...");
    busy.Destroy();
    busy.Destroy();
  }
  {
    BusyWindow busy;
    busy.Create();
  }  // closed by its end
  EXPECT_EQ(recording.busy, (std::vector<std::string>{"not shown before Create",
                                                      "Creating color sample data file...",
                                                      "Generating system files, please wait..."}));
  EXPECT_EQ(recording.busyClosed, 2);
}

}  // namespace
}  // namespace platform
