#pragma once
// A host folder beside a colour folder with the two files the entry checks, copied from the
// built colour folder, and the recording front ends that answer for the user.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/RecordingFrontEnd.h"
#include "platform/dialogs/RecordingDialogFrontEnd.h"
#include "pravex.h"
#include "support/ScratchFolder.h"

namespace shell_test {

namespace fs = std::filesystem;

using HostBuffer = std::array<char, 256>;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_support::MakeScratchFolder("tintara-shell");
    ASSERT_FALSE(root_.empty());
    fs::create_directories(Host());
    fs::create_directories(ColourFolder());
    const fs::path built = fs::path(TINTARA_BIN_DIR) / ".." / "color";
    fs::copy_file(built / "ColorSys.ccs", fs::path(ColourFolder()) / "ColorSys.ccs");
    fs::copy_file(built / "DisPreview.REF", fs::path(ColourFolder()) / "DisPreview.REF");
    for (HostBuffer* buffer : buffers_) {
      // Leaves 255 'x' characters and a closing zero, so an untouched buffer differs from an
      // emptied one.
      buffer->fill('x');
      buffer->back() = '\0';
    }
  }
  void TearDown() override {
    // Owner rights come back first, since remove_all fails on a root_ that a test made read-only.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
    EXPECT_EQ(dialogs_.Pending(), 0u) << "scripts left unrun";
  }

  std::string Host() const { return root_ + "/host/bin"; }
  std::string ColourFolder() const { return root_ + "/host/color"; }
  std::string DefaultPath(const char* name) const { return Host() + "/../color/" + name; }
  // A default path as the host receives it: without "bin/..", spelled as the file on disk is
  // (here as given: these tests' colour folders do not hold the default profiles).
  std::string HostPath(const char* name) const { return ColourFolder() + "/" + name; }

  std::int32_t Run() {
    return VCMSDLL(Host().c_str(), (root_ + "/tables").c_str(), input_.data(), display_.data(),
                   output_.data(), &changed_);
  }

  std::string root_;
  HostBuffer input_{}, display_{}, output_{};
  std::array<HostBuffer*, 3> buffers_{&input_, &display_, &output_};
  std::int32_t changed_ = 77;
  platform::RecordingFrontEnd messages_;
  // Declared after messages_, so it is destroyed before the object it refers to.
  platform::ScopedFrontEnd scopedMessages_{messages_};
  dialogs::RecordingDialogFrontEnd dialogs_;
  dialogs::ScopedDialogFrontEnd scopedDialogs_{&dialogs_};
};

}  // namespace shell_test
