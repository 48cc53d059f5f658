#pragma once
// A host folder whose colour folder holds the built default profiles, the sample grids and a
// configuration of the test's own, with the run's state set up as the welcome page leaves it.

#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "wizard/WizardState.h"
#include "support/ShellFixture.h"
#include "support/TextFiles.h"
#include "system/ProfileSummary.h"
#include "system/SystemProfileConfig.h"

namespace select_test {

namespace fs = std::filesystem;
using shell_test::HostBuffer;

inline std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class SelectTest : public shell_test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    for (const char* name :
         {"Hpsjtw.icm", "Gendisp7.icm", "Jpnl34m7.icm", "itd.org", "dto.org", "otd.org"})
      fs::copy_file(Built(name), fs::path(ColourFolder()) / name);
    fs::create_directories(Tables());
    wizard::InitialiseWelcomeState(wizard::TheWizardState(), Host(), Tables(), input_.data(),
                                  display_.data(), output_.data());
  }

  static std::string Built(const std::string& name) {
    return (fs::path(TINTARA_BIN_DIR) / ".." / "color" / name).lexically_normal().string();
  }
  std::string Tables() const { return root_ + "/tables"; }
  std::string Config() const { return ColourFolder() + "/ColorSys.ccs"; }
  // The full path of a file of the colour folder, as the folder dialog registers it.
  std::string InColour(const std::string& name) const {
    return (fs::path(ColourFolder()) / name).lexically_normal().string();
  }
  // A copy of a built default profile under another name in the colour folder.
  std::string CopyProfile(const std::string& builtName, const std::string& name) const {
    fs::copy_file(Built(builtName), InColour(name), fs::copy_options::overwrite_existing);
    return InColour(name);
  }

  // Replaces the configuration by these (kind, path) entries, each placed by name.
  void WriteConfig(std::initializer_list<std::pair<int, std::string>> entries) const {
    fs::remove(Config());
    colour_system::SystemProfileConfig config(Config());
    ASSERT_EQ(config.Load(), colour_system::kOk);
    for (const auto& [kind, path] : entries) {
      const colour_system::ProfileSummary summary = colour_system::ReadProfileSummary(path);
      ASSERT_EQ(summary.status, colour_system::SummaryStatus::kOk) << path;
      int position = -1;
      bool replaced = false;
      ASSERT_EQ(
          config.AddEntry(*colour_system::MakeProfileEntry(path, summary.description, summary.date),
                          position, replaced, kind, colour_system::kPlaceByName),
          colour_system::kOk);
    }
    ASSERT_EQ(config.Save(), colour_system::kOk);
  }

  // The file names of a class as "ColorSys.ccs" now holds them.
  std::vector<std::string> SavedNames(int kind) const {
    colour_system::SystemProfileConfig config(Config());
    EXPECT_EQ(config.Load(), colour_system::kOk);
    std::vector<std::string> names;
    for (int i = 0; i < config.Count(kind); ++i) names.push_back(config.GetName(kind, i));
    return names;
  }

  std::vector<int> MessageIds() const {
    std::vector<int> ids;
    for (const platform::Message& message : messages_.messages) ids.push_back(message.id);
    return ids;
  }
};

}  // namespace select_test
