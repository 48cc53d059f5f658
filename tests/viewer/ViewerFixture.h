#pragma once
// Profiles built for the viewer's tests, a scratch folder to write them in, and the recording
// front ends that answer for the user.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/File.h"
#include "platform/RecordingFrontEnd.h"
#include "platform/dialogs/PageRegistry.h"
#include "platform/dialogs/RecordingDialogFrontEnd.h"
#include "resources/StringTable.h"
#include "resources/dialogs/ViewerIds.h"
#include "support/ScratchFolder.h"

namespace viewer_test {

using icc::MakeSignature;
using Bytes = std::vector<unsigned char>;

inline const std::string kSheetTitle = "Tintara   -----  View ICC Profile";
inline constexpr int kOtherFunctionsQuestion = 2177;

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline void WriteProfile(icc::IccProfile& profile, const std::string& path) {
  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::File::Mode::kCreate));
  ASSERT_EQ(profile.Write(file), icc::kOk);
}

inline void ReadProfile(icc::IccProfile& profile, const std::string& path) {
  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::File::Mode::kRead));
  ASSERT_EQ(profile.Read(file), icc::kOk);
}

// `count` text tags "t000", "t001", ... whose texts are their signatures.
inline void AddTextTags(icc::IccProfile& profile, int count) {
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "t%03d", i);
    ASSERT_EQ(profile.AddText(MakeSignature(name), 5, name), icc::kOk);
  }
}

// A ramp curve of `count` entries from 0 to 65535 (i × 65535 / (count − 1)).
inline std::vector<std::uint16_t> Ramp(int count) {
  std::vector<std::uint16_t> entries(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    entries[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i * 65535 / (count - 1));
  return entries;
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-viewer");
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    std::filesystem::remove_all(root_);
    EXPECT_EQ(dialogs_.Pending(), 0u) << "scripts left unrun";
  }
  std::string PathOf(const std::string& name) const { return root_ + "/" + name; }

  // Types `path` on the open page and presses Next; the sheet then runs `sheet` (none when the
  // profile cannot be viewed), and question 2177 is answered No.
  void View(const std::string& path, dialogs::RecordingDialogFrontEnd::SheetScript sheet) {
    dialogs_.Expect(resources::kViewerOpenPage, [path](dialogs::DialogDriver& page) {
      page.Type(resources::kProfileNameField, path);
      page.Click(dialogs::kIdNext);
    });
    if (sheet) dialogs_.ExpectSheet(kSheetTitle, std::move(sheet));
    messages_.answers.push_back(platform::Answer::kNo);
    EXPECT_EQ(dialogs::RunPage(resources::kViewerOpenPage), std::optional<int>(dialogs::kIdOk));
    ASSERT_FALSE(messages_.messages.empty());
    EXPECT_EQ(messages_.messages.back().id, kOtherFunctionsQuestion);
  }

  std::string root_;
  platform::RecordingFrontEnd messages_;
  platform::ScopedFrontEnd scopedMessages_{messages_};
  dialogs::RecordingDialogFrontEnd dialogs_;
  dialogs::ScopedDialogFrontEnd scopedDialogs_{&dialogs_};
};

}  // namespace viewer_test
