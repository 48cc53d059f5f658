// The welcome page's initial values: every field it sets, whatever the previous run left, and
// the host's buffers.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "wizard/WizardState.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace wizard {
namespace {

// A state as a previous run may have left it.
void Scribble(WizardState& state) {
  state.colourFolder = state.tableFolder = "old";
  state.profilesChanged = 1;
  state.startChoice = static_cast<StartChoice>(7);
  state.manageChoice = static_cast<ManageChoice>(7);
  state.deviceKind = static_cast<DeviceKind>(7);
  state.inputChoice = static_cast<InputChoice>(2);
  state.outputChoice = OutputChoice::kScannerMethod;
  state.lastProfileName = "/tmp/measured.txt";
  state.separationSettings.maximalBlack = 90;
  state.separationSettings.blackFloor = 5;
  state.separationSettings.startPoint = 40;
  state.separationSettings.linearLimit = 70;
  state.separationSettings.levelK = 7.0f;
  state.separationSettings.ucrStart = {10, 20, 30};
  state.separationSettings.ucrAmount = {1, 2, 3};
  state.sampleChoice = SampleChoice::kMeasured;
  state.useAlternateTablePath = true;
  state.alternateTablePath = "/tmp/table.cvt";
}

TEST(WizardStateTest, WelcomePageSetsEveryInitialValue) {
  WizardState state;
  Scribble(state);
  auto profile = std::make_unique<icc::IccProfile>();
  const icc::IccProfile* kept = profile.get();
  state.profileUnderCreation = std::move(profile);
  std::array<char, 256> input{}, display{}, output{};
  InitialiseWelcomeState(state, "/opt/host/bin", "/opt/host/tables", input.data(), display.data(),
                         output.data());

  EXPECT_EQ(state.colourFolder, "/opt/host/bin/../color");
  EXPECT_EQ(state.tableFolder, "/opt/host/tables");
  EXPECT_EQ(state.defaultInputProfile, "/opt/host/bin/../color/HPSJTW.ICM");
  EXPECT_EQ(state.defaultDisplayProfile, "/opt/host/bin/../color/Gendisp7.icm");
  EXPECT_EQ(state.defaultOutputProfile, "/opt/host/bin/../color/Jpnl34m7.icm");
  // The host gets the paths clean.
  EXPECT_STREQ(input.data(), "/opt/host/color/HPSJTW.ICM");
  EXPECT_STREQ(display.data(), "/opt/host/color/Gendisp7.icm");
  EXPECT_STREQ(output.data(), "/opt/host/color/Jpnl34m7.icm");
  EXPECT_EQ(state.hostInputProfile, input.data());
  EXPECT_EQ(state.hostDisplayProfile, display.data());
  EXPECT_EQ(state.hostOutputProfile, output.data());

  EXPECT_EQ(state.profilesChanged, 0);
  EXPECT_EQ(static_cast<int>(state.startChoice), 2);
  EXPECT_EQ(static_cast<int>(state.manageChoice), 2);
  EXPECT_EQ(static_cast<int>(state.deviceKind), 1);
  EXPECT_EQ(static_cast<int>(state.inputChoice), 1);
  EXPECT_EQ(static_cast<int>(state.outputChoice), 1);
  EXPECT_EQ(state.lastProfileName, "*");
  EXPECT_EQ(static_cast<int>(state.sampleChoice), 1);
  const output::SeparationSettings& s = state.separationSettings;
  EXPECT_EQ(s.maximalBlack, 65);
  EXPECT_EQ(s.blackFloor, 0);
  EXPECT_EQ(s.startPoint, 0);
  EXPECT_EQ(s.linearLimit, 100);
  EXPECT_EQ(s.levelK, 2.0f);
  EXPECT_EQ(s.ucrStart, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(s.ucrAmount, (std::array<std::int32_t, 3>{8, 8, 8}));

  // The entry, not the welcome page, clears the alternate table path; the profile under
  // creation belongs to the creation pages.
  EXPECT_TRUE(state.useAlternateTablePath);
  EXPECT_EQ(state.alternateTablePath, "/tmp/table.cvt");
  EXPECT_EQ(state.profileUnderCreation.get(), kept);
}

// The host opens the paths on a disk whose names have a case: it gets the files' own spelling.
TEST(WizardStateTest, HostBuffersGetTheDefaultsAsSpelledOnDisk) {
  const std::string root = test_support::MakeScratchFolder("tintara-wizard-state");
  ASSERT_FALSE(root.empty());
  std::filesystem::create_directories(root + "/color");
  for (const char* name : {"Hpsjtw.icm", "GENDISP7.ICM"})
    test_support::WriteText(root + "/color/" + name, "profile");
  std::array<char, 256> input{}, display{}, output{};
  WizardState state;
  InitialiseWelcomeState(state, root + "/bin", "", input.data(), display.data(), output.data());
  EXPECT_EQ(std::string(input.data()), root + "/color/Hpsjtw.icm");
  EXPECT_EQ(std::string(display.data()), root + "/color/GENDISP7.ICM");
  EXPECT_EQ(std::string(output.data()), root + "/color/Jpnl34m7.icm");  // missing: as given
  std::filesystem::remove_all(root);
}

TEST(WizardStateTest, HostBuffersGetAtMost255Characters) {
  // A host folder that makes the default paths longer than the host's buffers.
  const std::string host = "/" + std::string(250, 'h') + "/bin";
  std::array<char, 300> input, display{}, output{};
  input.fill('x');
  WizardState state;
  InitialiseWelcomeState(state, host, "", input.data(), display.data(), output.data());
  EXPECT_EQ(state.defaultInputProfile, host + "/../color/HPSJTW.ICM");
  const std::string clean = "/" + std::string(250, 'h') + "/color/";
  EXPECT_EQ(std::string(input.data()), (clean + "HPSJTW.ICM").substr(0, 255));
  EXPECT_EQ(input[255], '\0');
  EXPECT_EQ(input[256], 'x');
  EXPECT_EQ(std::string(output.data()), (clean + "Jpnl34m7.icm").substr(0, 255));

  // Without a host there are no buffers to fill.
  InitialiseWelcomeState(state, "/opt/host/bin", "", nullptr, nullptr, nullptr);
  EXPECT_EQ(state.hostInputProfile, nullptr);
  EXPECT_EQ(state.defaultOutputProfile, "/opt/host/bin/../color/Jpnl34m7.icm");
}

// Whatever a run left, a new run starts from nothing: no profile from the last creation or
// view, no compared files, no origin of the separation page.
TEST(WizardStateTest, ANewRunDropsTheLastRunsState) {
  Scribble(TheWizardState());
  TheWizardState().profileUnderCreation = std::make_unique<icc::IccProfile>();
  TheViewerState().viewedProfile = std::make_unique<icc::IccProfile>();
  TheViewerState().viewedPath = "/tmp/viewed.icm";
  TheComparedFiles() = {"/tmp/a.txt", "/tmp/b.txt"};
  SeparationPageOrigin() = 2176;
  const wizard::Run* last = &TheRun();
  EXPECT_EQ(&TheRun(), last);  // the same run until a new one starts

  StartRun();
  const WizardState& state = TheWizardState();
  EXPECT_EQ(state.profileUnderCreation, nullptr);
  EXPECT_EQ(state.lastProfileName, "*");
  EXPECT_EQ(state.profilesChanged, 0);
  EXPECT_FALSE(state.useAlternateTablePath);
  EXPECT_EQ(static_cast<int>(state.deviceKind), 1);
  EXPECT_EQ(TheViewerState().viewedProfile, nullptr);
  EXPECT_EQ(TheViewerState().viewedPath, "");
  EXPECT_EQ(TheComparedFiles().first, "");
  EXPECT_EQ(TheComparedFiles().second, "");
  EXPECT_EQ(SeparationPageOrigin(), 0);
}

}  // namespace
}  // namespace wizard
