/*
 * It8Test gives each test a scratch folder and puts a recording front end in place, so messages
 * and file choices of the code under test land in a list instead of on a screen. A test writes its
 * input with WriteText, runs the measurement code on the returned path and then holds the whole
 * recorded list against ExpectMessages. TearDown resets the memory faults, so one that a test
 * armed does not reach the next test.
 */
#pragma once
// What the IT8.7 tests share: a temporary folder that is removed afterwards, file helpers and
// a recording front end in place while a test runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "measure/MeasurementSet.h"
#include "platform/FrontEnd.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace measure_test {

class It8Test : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::MakeScratchFolder("tintara-measure");
    // With an empty folder_, PathOf would return names directly under the root. A fatal failure in
    // SetUp makes GoogleTest skip the test body.
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    platform::MemoryFaults::Reset();
    std::filesystem::remove_all(folder_);
  }

  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  std::string WriteText(const std::string& text, const std::string& name = "data.it8") const {
    const std::string path = PathOf(name);
    test_support::WriteText(path, text);
    return path;
  }

  static std::string ReadText(const std::string& path) { return test_support::ReadText(path); }

  std::string folder_;
  platform::RecordingFrontEnd frontEnd_;
  // Declared after frontEnd_, so it is built later and destroyed first; the recorder outlives the
  // scope that refers to it.
  platform::ScopedFrontEnd scope_{frontEnd_};
};

}  // namespace measure_test

namespace measure_test {

// The texts and icons the messages must show.
inline void ExpectMessages(const platform::RecordingFrontEnd& frontEnd,
                           const std::vector<int>& ids) {
  static const std::vector<std::pair<int, std::string>> kTexts = {
      {2152, "\"Memory error\" occur while Tintara is going on. It must be stopped."},
      {2183, "Write ISO file error!"},
      {2184, "Open ISO file error!"},
      {2185, "Read ISO file error."},
      {2186, "Error in ISO file!"},
      {2187, "The file is not the specified ISO file!"},
      {2212, "No enough memory£¡"},
      {2213, "Write file error - "},
      {2215, "Read file error - "},
      {2216, "Not standard ISO file. Exit!"},
      {2219, "Data format name too long!"},
      {2220, "Data ID name too long!"},
      {2221, "Data name too long!"},
      {2222, "Unexpected end of file!"},
  };
  // The sizes must match before the loop indexes both lists. A failure returns from this helper
  // only, and the calling test goes on.
  ASSERT_EQ(frontEnd.messages.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const platform::Message& m = frontEnd.messages[i];
    EXPECT_EQ(m.id, ids[i]) << "message " << i;
    std::string text;
    for (const auto& [id, t] : kTexts) {
      if (id == ids[i]) text = t;
    }
    EXPECT_EQ(m.text, text) << "message " << ids[i];
    const bool stop = ids[i] == 2152 || ids[i] == 2212;
    EXPECT_EQ(m.icon, stop ? platform::Icon::kStop : platform::Icon::kExclamation);
    EXPECT_EQ(m.buttons, platform::Buttons::kOk);
  }
}

}  // namespace measure_test
