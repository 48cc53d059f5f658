// VCMSDLL without a dialog front end of the program's: it looks for libpravex-qt.so beside
// itself, and when it cannot open it says why through the current front end and returns 0
// with the host's buffers untouched. The library is a copy in a scratch folder, beside the
// stand-in (or nothing) under test.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/RecordingFrontEnd.h"
#include "platform/dialogs/DialogFrontEnd.h"
#include "pravex.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

struct LoadCase {
  const char* besides;  // the library copied in as libpravex-qt.so, or nothing
  const char* reason;   // what the message must say
};

class DesktopLoadingTest : public ::testing::TestWithParam<LoadCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(dialogs::CurrentDialogFrontEnd(), nullptr);
    folder_ = test_support::MakeScratchFolder("tintara-desktop");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    if (library_ != nullptr) ::dlclose(library_);
    fs::remove_all(folder_);
  }

  std::string folder_;
  void* library_ = nullptr;
};

TEST_P(DesktopLoadingTest, SaysWhyAndLeavesTheHostAlone) {
  const LoadCase c = GetParam();
  fs::copy_file(fs::path(TINTARA_BIN_DIR) / "libpravex.so", fs::path(folder_) / "libpravex.so");
  if (c.besides != nullptr)
    fs::copy_file(fs::path(TINTARA_BIN_DIR) / c.besides, fs::path(folder_) / "libpravex-qt.so");
  library_ = ::dlopen((folder_ + "/libpravex.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library_, nullptr) << ::dlerror();
  const auto entry = reinterpret_cast<decltype(&VCMSDLL)>(::dlsym(library_, "VCMSDLL"));
  ASSERT_NE(entry, nullptr);

  platform::RecordingFrontEnd console;
  platform::ScopedFrontEnd scope(console);
  std::array<char, 256> input{}, display{}, output{};
  input.fill('x');
  input.back() = '\0';
  std::int32_t changed = 77;
  EXPECT_EQ(entry(TINTARA_BIN_DIR, TINTARA_BIN_DIR, input.data(), display.data(), output.data(),
                  &changed),
            0);
  ASSERT_EQ(console.messages.size(), 1u);
  EXPECT_EQ(console.messages[0].text.rfind("Tintara cannot open its window: ", 0), 0u);
  EXPECT_NE(console.messages[0].text.find(c.reason), std::string::npos) << console.messages[0].text;
  EXPECT_EQ(console.messages[0].icon, platform::Icon::kStop);
  EXPECT_EQ(std::string(input.data()), std::string(255, 'x'));
  EXPECT_EQ(display[0], '\0');
  EXPECT_EQ(changed, 77);
  // Both front ends are as they were.
  EXPECT_EQ(&platform::CurrentFrontEnd(), &console);
  EXPECT_EQ(dialogs::CurrentDialogFrontEnd(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, DesktopLoadingTest,
    ::testing::Values(LoadCase{nullptr, "libpravex-qt.so"},
                      LoadCase{"libfake-desktop-without-open.so", "has no TintaraOpenDesktop"},
                      LoadCase{"libfake-desktop-refusing.so", "no display to open"}));

}  // namespace
