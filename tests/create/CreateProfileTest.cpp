// The creation frame: XYZ to Lab, the header information rules, and Finish, which saves a
// profile and registers it in "ColorSys.ccs".

#include "create/CreateProfile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/File.h"
#include "platform/RecordingFrontEnd.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"
#include "support/WriteFaults.h"
#include "system/SystemProfileConfig.h"

namespace {

namespace fs = std::filesystem;
using create::FinishRequest;
using create::FinishStatus;
using create::HeaderInfo;

// Calls the creation code directly, from the Lab conversion and the header rules up to Finish,
// which names the file, has a printer profile built, saves it and registers it. A recording front
// end takes the user's place: file choices and answers are queued before a call, and the messages
// shown are read back after it. The Finish tests use one scratch folder for the profiles and for
// ColorSys.ccs, and read both from disk again. The returned status tells how far Finish came,
// since a profile can be written and still not be registered.
TEST(CreateProfileTest, XyzToLabFollowsTheCubeRootAndItsLinearSegment) {
  create::CCreateProfile frame;
  // The white point is on the same scale as the colours, with Y = 100, so the first case, the
  // white itself, must give L = 100 and a = b = 0.
  frame.whitePoint[0] = 96.42f;
  frame.whitePoint[1] = 100.0f;
  frame.whitePoint[2] = 82.49f;
  struct Case {
    float xyz[3];
    float lab[3];
  };
  // X/Xw = Y/Yw = 0.5: f = 0.5^(1/3) = 0.7937005, L = 116 f - 16 = 76.06926.
  // Z/Zw = 0.008 (linear): f = 7.787 x 0.008 + 0.13793103 = 0.20022703.
  const Case cases[] = {
      {{96.42f, 100.0f, 82.49f}, {100.0f, 0.0f, 0.0f}},
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {{48.21f, 50.0f, 82.49f * 0.008f}, {76.06926f, 0.0f, 118.69470f}},
      {{96.42f * 0.008f, 0.8f, 82.49f * 0.008f}, {7.226335f, 0.0f, 0.0f}},
  };
  // With the values of f above, the third case has b = 200 x (0.7937005 - 0.20022703) = 118.6947,
  // and the fourth has L = 116 x 0.20022703 - 16 = 7.226335. Equal ratios for X and Y make a zero
  // in both.
  for (const Case& c : cases) {
    float lab[3];
    frame.XYZToLab(c.xyz, lab);
    EXPECT_NEAR(lab[0], c.lab[0], 2e-4) << c.xyz[1];
    EXPECT_NEAR(lab[1], c.lab[1], 2e-4) << c.xyz[1];
    EXPECT_NEAR(lab[2], c.lab[2], 2e-4) << c.xyz[1];
  }
}

TEST(CreateProfileTest, RenderingIntentFollowsTheRadioOrder) {
  struct Case {
    bool perceptual, relative, saturation, absolute;
    std::uint32_t intent;
  };
  // The first four rows set one flag each and give its place in the order. In the fifth, relative
  // and absolute are both set and the earlier one wins, giving 1. With no flag set the result is
  // 2, the same as for saturation.
  const Case cases[] = {
      {true, false, false, false, 0}, {false, true, false, false, 1},
      {false, false, true, false, 2}, {false, false, false, true, 3},
      {false, true, false, true, 1},  {false, false, false, false, 2},
  };
  for (const Case& c : cases) {
    HeaderInfo info;
    info.perceptual = c.perceptual;
    info.relative = c.relative;
    info.saturation = c.saturation;
    info.absolute = c.absolute;
    EXPECT_EQ(create::RenderingIntentOf(info), c.intent);
  }
}

TEST(CreateProfileTest, HeaderInfoFillsTheHeaderForTheDeviceKind) {
  struct Case {
    bool reflective, glossy;
    std::uint32_t attributes;
  };
  // The attributes are built from two bits: 1 is added when the medium is not reflective and 2
  // when it is not glossy, so neither gives 3.
  const Case cases[] = {{true, true, 0}, {false, true, 1}, {true, false, 2}, {false, false, 3}};
  for (const Case& c : cases) {
    HeaderInfo info;
    // Names shorter than four characters are filled up with zero bytes on the right, and their
    // case is kept: "xyz" becomes 78 79 7A 00.
    info.cmmType = "AB";
    info.primaryPlatform = "APPL";
    info.deviceManufacturer = "xyz";
    info.deviceModel = "M1";
    // Perceptual is switched off so that absolute decides the intent, which is 3 below.
    info.perceptual = false;
    info.absolute = true;
    info.reflective = c.reflective;
    info.glossy = c.glossy;
    icc::IccProfile profile;
    create::ApplyHeaderInfo(info, create::kDisplayDevice, profile);
    const icc::IccHeader& header = profile.Header();
    EXPECT_EQ(header.cmmType, 0x41420000u);  // A, B, 0, 0
    EXPECT_EQ(header.primaryPlatform, 0x4150504Cu);
    EXPECT_EQ(header.deviceManufacturer, 0x78797A00u);
    EXPECT_EQ(header.deviceModel, 0x4D310000u);
    EXPECT_EQ(header.renderingIntent, 3u);
    EXPECT_EQ(header.deviceAttributes, std::uint64_t{c.attributes});
    EXPECT_EQ(header.deviceClass, 0x6D6E7472u);  // "mntr"
    // These four bytes spell 'acsp', the signature every ICC profile carries.
    EXPECT_EQ(header.fileSignature, 0x61637370u);
  }
}

TEST(CreateProfileTest, IcpIsAppendedUnlessTheNameHoldsALowerCaseExtension) {
  // A lower-case ".icp" or ".icm" anywhere in the name is enough to keep it unchanged, even in the
  // middle ("monitor.icm.old") or in a folder's name ("a.icp/b"). Capitals do not count, so
  // "monitor.ICM" still gets ".icp" added.
  const std::pair<const char*, const char*> cases[] = {
      {"monitor", "monitor.icp"},         {"monitor.ICM", "monitor.ICM.icp"},
      {"monitor.ICP", "monitor.ICP.icp"}, {"monitor.icm.old", "monitor.icm.old"},
      {"monitor.icp", "monitor.icp"},     {"a.icp/b", "a.icp/b"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(create::ProfileFileName(name), expected);
}

TEST(CreateProfileTest, FinishIsEnabledWhileThereIsANameAndBrowseTakesSensibleLengths) {
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scope(frontEnd);
  create::SaveName name;
  EXPECT_FALSE(name.FinishEnabled());
  name.Change("");
  EXPECT_FALSE(name.FinishEnabled());

  // Three choices that must leave the name empty: 4 characters, 255 characters and a cancelled
  // dialog. The next block takes 5 and 254, so those are the shortest and longest lengths shown to
  // be accepted.
  frontEnd.chosenFiles = {std::string("a.ic"), std::string(255, 'p'), std::nullopt};
  for (int i = 0; i < 3; ++i) name.Browse();
  EXPECT_FALSE(name.FinishEnabled());
  EXPECT_EQ(name.Text(), "");
  ASSERT_EQ(frontEnd.fileChoices.size(), 3u);
  // The dialog is the one for saving, not for opening.
  EXPECT_FALSE(frontEnd.fileChoices[0].open);
  EXPECT_EQ(frontEnd.fileChoices[0].filter,
            "ICC Profiles(*.icp)|*.icp|ICC Profiles(*.icm)|*.icm|All File(*.*)|*.*||");
  EXPECT_EQ(frontEnd.fileChoices[0].defaultExtension, "icp");

  frontEnd.chosenFiles = {std::string("a.icp"), std::string(254, 'q')};
  name.Browse();
  EXPECT_EQ(name.Text(), "a.icp");
  EXPECT_TRUE(name.FinishEnabled());
  name.Browse();
  EXPECT_EQ(name.Text(), std::string(254, 'q'));
  name.Change("");
  EXPECT_FALSE(name.FinishEnabled());  // an empty name cannot be finished
  EXPECT_EQ(frontEnd.unexpected, 0);
}

// Gives each test an empty scratch folder, which is also the colour folder of its requests, and a
// front end that records messages instead of showing them.
class FinishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = test_support::MakeScratchFolder("tintara-create");
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // A profile of the kind with a known creation date and description.
  static void MakeProfile(icc::IccProfile& profile, int kind, const std::string& description) {
    profile.InitHeader(kind);
    // The header is changed on a copy and put back, so the other fields keep what InitHeader gave
    // them for the kind. The fixed date makes the registered date text predictable.
    icc::IccHeader header = profile.Header();
    header.creationDate = {1998, 12, 14, 0, 30, 54};
    profile.CopyHeader(header);
    // The length counts the closing zero, hence the + 1. A failure here returns from this helper
    // only, not from the test that called it.
    ASSERT_EQ(profile.SetDescription(static_cast<std::uint32_t>(description.size() + 1),
                                     description.c_str()),
              icc::kOk);
  }

  // Sets no createOutputProfile; a test that gets as far as building a printer profile has to add
  // one.
  FinishRequest Request(const std::string& name, int kind) const {
    FinishRequest request;
    request.fileName = name;
    request.deviceKind = kind;
    request.colourFolder = root_;
    return request;
  }

  // The registered paths of a list, in order.
  std::vector<std::string> Paths(int kind) const {
    colour_system::SystemProfileConfig config(root_ + "/ColorSys.ccs");
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(config.Load(), colour_system::kOk);
    std::vector<std::string> paths;
    for (int i = 0; i < config.Count(kind); ++i) paths.push_back(config.GetPath(kind, i));
    return paths;
  }

  std::string root_;
  platform::RecordingFrontEnd frontEnd_;
  // Built from frontEnd_, so it has to be declared after it: members are constructed in this order
  // and destroyed in the reverse one.
  platform::ScopedFrontEnd scope_{frontEnd_};
};

TEST_F(FinishTest, WritesTheProfileAndRegistersItsFirst63Characters) {
  const std::string description(100, 'd');
  icc::IccProfile profile;
  // 37 times 'd' and 63 times 'e' make 100 characters. The first 63 are registered, which leaves
  // 37 'd' and 63 - 37 = 26 'e'.
  MakeProfile(profile, create::kDisplayDevice, description.substr(0, 37) + std::string(63, 'e'));
  const create::FinishResult result = create::Finish(profile, Request(root_ + "/monitor", 2));
  ASSERT_EQ(result.status, FinishStatus::kRegistered);
  EXPECT_EQ(result.path, root_ + "/monitor.icp");
  EXPECT_TRUE(frontEnd_.messages.empty());

  // The file is read into a new profile, so the check rests on what reached the disk and not on
  // the object in memory.
  platform::File file;
  ASSERT_TRUE(file.Open(root_ + "/monitor.icp", platform::File::Mode::kRead));
  icc::IccProfile reread;
  ASSERT_EQ(reread.Read(file), icc::kOk);
  EXPECT_EQ(reread.GetDeviceClassText(), "mntr");

  colour_system::SystemProfileConfig config(root_ + "/ColorSys.ccs");
  ASSERT_EQ(config.Load(), colour_system::kOk);
  ASSERT_EQ(config.Count(colour_system::kDisplayKind), 1);
  EXPECT_EQ(config.Count(colour_system::kInputKind), 0);
  EXPECT_EQ(config.GetPath(2, 0), root_ + "/monitor.icp");
  EXPECT_EQ(config.GetDescription(2, 0), std::string(37, 'd') + std::string(26, 'e'));
  EXPECT_EQ(config.GetDate(2, 0), "1998.12.14,  00:30:54");
}

TEST_F(FinishTest, EachClassGoesToItsListInDescendingNameOrder) {
  int builderCalls = 0;
  std::string builderPath;
  // The names come as d, b, c, so the expected d, c, b is neither the order of arrival nor the
  // ascending one.
  for (const std::string name : {"d.icm", "b.icm", "c.icm"}) {
    icc::IccProfile profile;
    MakeProfile(profile, create::kDisplayDevice, "display " + name);
    ASSERT_EQ(create::Finish(profile, Request(root_ + "/" + name, 2)).status,
              FinishStatus::kRegistered);
  }
  icc::IccProfile scanner;
  MakeProfile(scanner, create::kInputDevice, "scanner");
  ASSERT_EQ(create::Finish(scanner, Request(root_ + "/s", 1)).status, FinishStatus::kRegistered);

  icc::IccProfile printer;
  FinishRequest request = Request(root_ + "/p", 3);
  request.measurementPath = "/some/measurements.it8";
  // The printer profile starts out empty and is filled by this callback, which receives the
  // measurement path of the request. It returns 1 for success; a 0 makes Finish give
  // kOutputFailed.
  request.createOutputProfile = [&](const std::string& path, icc::IccProfile& profile) {
    ++builderCalls;
    builderPath = path;
    MakeProfile(profile, create::kOutputDevice, "printer");
    return 1;
  };
  ASSERT_EQ(create::Finish(printer, request).status, FinishStatus::kRegistered);
  EXPECT_EQ(builderCalls, 1);
  EXPECT_EQ(builderPath, "/some/measurements.it8");

  EXPECT_EQ(Paths(1), std::vector<std::string>{root_ + "/s.icp"});
  EXPECT_EQ(Paths(2),
            (std::vector<std::string>{root_ + "/d.icm", root_ + "/c.icm", root_ + "/b.icm"}));
  EXPECT_EQ(Paths(3), std::vector<std::string>{root_ + "/p.icp"});
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(FinishTest, AFileThatCannotBeCreatedGivesTheKindsMessage) {
  const std::pair<int, int> cases[] = {{1, 2194}, {2, 2190}, {3, 2197}};
  for (const auto& [kind, message] : cases) {
    frontEnd_.messages.clear();
    icc::IccProfile profile;
    MakeProfile(profile, kind, "unsaved");
    int builderCalls = 0;
    FinishRequest request = Request(root_ + "/missing/folder/x", kind);
    // The callback would report success if it ran. Its count has to stay 0, because a file that
    // cannot be created must be noticed before the printer model is started.
    request.createOutputProfile = [&](const std::string&, icc::IccProfile&) {
      return ++builderCalls;
    };
    EXPECT_EQ(create::Finish(profile, request).status, FinishStatus::kCannotCreate);
    ASSERT_EQ(frontEnd_.messages.size(), 1u);
    EXPECT_EQ(frontEnd_.messages[0].id, message);
    EXPECT_EQ(frontEnd_.messages[0].icon, platform::Icon::kExclamation);
    EXPECT_EQ(builderCalls, 0);
  }
  EXPECT_FALSE(fs::exists(root_ + "/ColorSys.ccs"));
}

TEST_F(FinishTest, NothingIsRegisteredWhenAStepFails) {
  // No name: nothing happens at all.
  icc::IccProfile profile;
  // No callback is set in the request that follows, and none is needed, since the empty name ends
  // Finish first.
  MakeProfile(profile, create::kOutputDevice, "printer");
  EXPECT_EQ(create::Finish(profile, Request("", 3)).status, FinishStatus::kNoName);

  // The printer model fails: an existing file of the name stays as it was, and no file is
  // left where there was none.
  const test_support::Bytes previous = {'o', 'l', 'd'};
  test_support::WriteBytes(root_ + "/failed.icp", previous);
  // "failed" becomes failed.icp, which already exists, and "absent" becomes absent.icp, which does
  // not, so both starting points are covered.
  for (const std::string name : {"failed", "absent"}) {
    FinishRequest request = Request(root_ + "/" + name, 3);
    request.createOutputProfile = [](const std::string&, icc::IccProfile&) { return 0; };
    EXPECT_EQ(create::Finish(profile, request).status, FinishStatus::kOutputFailed);
  }
  EXPECT_EQ(test_support::ReadBytes(root_ + "/failed.icp"), previous);
  EXPECT_EQ(test_support::StrayFiles(root_, {"failed.icp"}), std::vector<std::string>{});

  // A class with no list: written, not registered.
  icc::IccProfile link;
  MakeProfile(link, create::kDisplayDevice, "link");
  icc::IccHeader header = link.Header();
  // The request still gives device kind 2, so it is the class in the profile's header that decides
  // the list, and 'link' has none.
  header.deviceClass = icc::MakeSignature("link");
  link.CopyHeader(header);
  EXPECT_EQ(create::Finish(link, Request(root_ + "/link", 2)).status, FinishStatus::kUnknownClass);
  // An ICC header alone takes 128 bytes, so a larger file also holds tags.
  EXPECT_GT(fs::file_size(root_ + "/link.icp"), 128u);

  // No 'desc' tag: written, not registered.
  icc::IccProfile bare;
  // Only the header is set up here. MakeProfile would add the description that this case has to
  // lack.
  bare.InitHeader(create::kDisplayDevice);
  EXPECT_EQ(create::Finish(bare, Request(root_ + "/bare", 2)).status, FinishStatus::kNoDescription);
  EXPECT_TRUE(frontEnd_.messages.empty());
  EXPECT_EQ(Paths(2), std::vector<std::string>{});
  EXPECT_EQ(Paths(3), std::vector<std::string>{});
}

TEST_F(FinishTest, AWriteThatFailsOrIsKilledLeavesThePreviousProfile) {
  icc::IccProfile profile;
  MakeProfile(profile, create::kDisplayDevice, "display");
  // The name already holds ".icm", so it is used unchanged and the save is aimed at the very file
  // whose old contents are checked. SaveProfile is called instead of Finish to leave registration
  // out of it.
  const std::string path = root_ + "/monitor.icm";
  test_support::ExpectPreviousKept(path, test_support::Bytes(300, 7), {0, 127, 140}, [&] {
    EXPECT_EQ(create::SaveProfile(profile, Request(path, 2)).status, FinishStatus::kWriteFailed);
  });
}

TEST_F(FinishTest, AConfigurationThatCannotBeLoadedGives2168) {
  icc::IccProfile profile;
  MakeProfile(profile, create::kDisplayDevice, "display");
  FinishRequest request = Request(root_ + "/monitor", 2);
  // The folder itself does not exist. A folder that merely has no ColorSys.ccs yet is no error, as
  // the other tests register into one.
  request.colourFolder = root_ + "/no-colour-folder";
  EXPECT_EQ(create::Finish(profile, request).status, FinishStatus::kConfigLoadFailed);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2168);
  // The profile is saved before the configuration is loaded, so it stays on disk although the
  // registration failed.
  EXPECT_TRUE(fs::exists(root_ + "/monitor.icp"));
}

TEST_F(FinishTest, ASecondProfileOfTheSamePathAsksBeforeReplacing) {
  // The first registration asks nothing; the second is declined, the third replaces.
  const std::vector<std::pair<const char*, std::optional<platform::Answer>>> steps = {
      {"first", std::nullopt},
      {"second", platform::Answer::kNo},
      {"third", platform::Answer::kYes}};
  for (const auto& [description, answer] : steps) {
    // An answer is queued only for the steps that should ask. The queue must be empty after
    // Finish, which shows that the question was put and the answer used up.
    if (answer) frontEnd_.answers.push_back(*answer);
    icc::IccProfile profile;
    MakeProfile(profile, create::kDisplayDevice, description);
    // Declining the replacement is not a failure: the path is in the list already, and the status
    // is kRegistered in all three steps.
    EXPECT_EQ(create::Finish(profile, Request(root_ + "/same.icp", 2)).status,
              FinishStatus::kRegistered);
    EXPECT_TRUE(frontEnd_.answers.empty()) << description;
  }
  colour_system::SystemProfileConfig config(root_ + "/ColorSys.ccs");
  ASSERT_EQ(config.Load(), colour_system::kOk);
  // The path is still listed once, now with the description of the third profile. The two messages
  // belong to the second and third steps.
  ASSERT_EQ(config.Count(2), 1);
  EXPECT_EQ(config.GetDescription(2, 0), "third");
  ASSERT_EQ(frontEnd_.messages.size(), 2u);
  EXPECT_EQ(frontEnd_.messages[0].id, 2172);
  EXPECT_EQ(frontEnd_.messages[1].id, 2172);
  EXPECT_EQ(frontEnd_.unexpected, 0);
}

}  // namespace
