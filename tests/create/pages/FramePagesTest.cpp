// The header information and save pages: the header the fields give, where Back leads by
// device kind, the save-name rules, Finish disabled until a name is typed, Browse, and a
// save path that cannot be written.

#include <filesystem>

#include "create/pages/CreationFixture.h"
#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/DialogIds.h"

namespace creation_test {
namespace {

namespace fs = std::filesystem;
using namespace resources;
using dialogs::DialogDriver;
using wizard::DeviceKind;
using wizard::TheWizardState;

// One row of the header test: what is typed and clicked on the page, then the header values this
// must lead to. A signature packs up to four characters with the first in the top byte and zeros
// after the last, so "AB" becomes 0x41420000 and an empty field becomes 0.
struct HeaderCase {
  const char* cmm;
  const char* manufacturer;  // typed; only four characters stay
  int intentRadio;
  // Both boxes start checked, so a click clears one. A cleared Reflective box adds 1 to the
  // attributes and a cleared Glossy box adds 2; with both cleared the header holds 3.
  bool clickReflective, clickGlossy;
  icc::Signature cmmType, deviceManufacturer;
  std::uint32_t intent, attributes;
};

class HeaderTest : public CreationTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTest, NextStoresTheFieldsAndLeadsToTheDisplayPage) {
  const HeaderCase c = GetParam();
  TheWizardState().deviceKind = DeviceKind::kDisplay;
  StandIn display(kDisplayPage);
  dialogs_.Expect(kHeaderInformationPage, [&](DialogDriver& page) {
    EXPECT_TRUE(page.Window().Checked(kPerceptualRadio));
    EXPECT_TRUE(page.Window().Checked(kReflectiveCheck));
    EXPECT_TRUE(page.Window().Checked(kGlossyCheck));
    page.Type(kCmmTypeEdit, c.cmm);
    page.Type(kManufacturerEdit, c.manufacturer);
    page.Click(c.intentRadio);
    if (c.clickReflective) page.Click(kReflectiveCheck);
    if (c.clickGlossy) page.Click(kGlossyCheck);
    page.Click(dialogs::kIdNext);
  });
  // The script given to Expect runs inside this call, so the wizard state has to be set before it,
  // and the header is read after it.
  dialogs::RunPage(kHeaderInformationPage);
  EXPECT_EQ(display.reached, kDisplayPage);
  const icc::IccHeader& header = Profile().Header();
  EXPECT_EQ(header.cmmType, c.cmmType);
  EXPECT_EQ(header.deviceManufacturer, c.deviceManufacturer);
  EXPECT_EQ(header.renderingIntent, c.intent);
  EXPECT_EQ(header.deviceAttributes, c.attributes);
  EXPECT_EQ(header.deviceClass, 0x6D6E7472u);  // "mntr"
}

// The four rows take each intent radio in turn, stored as 0 to 3, and each combination of the two
// boxes. "TINTARA" is cut to "TINT", 0x54494E54, and the single "x" fills just the top byte,
// 0x78000000.
INSTANTIATE_TEST_SUITE_P(
    Fields, HeaderTest,
    ::testing::Values(
        HeaderCase{"AB", "TINTARA", kPerceptualRadio, false, false, 0x41420000u, 0x54494E54u, 0, 0},
        HeaderCase{"", "", kRelativeRadio, true, false, 0, 0, 1, 1},
        HeaderCase{"ABCD", "x", kSaturationRadio, false, true, 0x41424344u, 0x78000000u, 2, 2},
        HeaderCase{"A", "", kAbsoluteRadio, true, true, 0x41000000u, 0, 3, 3}));

TEST_F(CreationTest, HeaderNextLeadsByDeviceKind) {
  const struct {
    DeviceKind kind;
    int page;
    const char* deviceClass;
  } cases[] = {{DeviceKind::kInput, kScannedTargetPage, "scnr"},
               {DeviceKind::kDisplay, kDisplayPage, "mntr"},
               {DeviceKind::kOutput, kOutputMethodPage, "prtr"}};
  for (const auto& c : cases) {
    TheWizardState().deviceKind = c.kind;
    TheWizardState().inputChoice = static_cast<wizard::InputChoice>(7);
    // Starts at the choice that is not expected, so finding kFileMethod after Next shows that the
    // page set it.
    TheWizardState().outputChoice = wizard::OutputChoice::kScannerMethod;
    StandIn next(c.page);
    dialogs_.Expect(kHeaderInformationPage,
                    [](DialogDriver& page) { page.Click(dialogs::kIdNext); });
    dialogs::RunPage(kHeaderInformationPage);
    EXPECT_EQ(next.reached, c.page);
    EXPECT_EQ(Profile().GetDeviceClass(), icc::MakeSignature(c.deviceClass));
    // Input and output each have a choice that Next must set; for a display just the page and the
    // device class are compared.
    if (c.kind == DeviceKind::kInput) {
      EXPECT_EQ(TheWizardState().inputChoice, wizard::InputChoice::kScannedTarget);
    }
    if (c.kind == DeviceKind::kOutput) {
      EXPECT_EQ(TheWizardState().outputChoice, wizard::OutputChoice::kFileMethod);
    }
  }
}

// The device kind is part of the row because the header and save pages lead back to different
// pages for different kinds.
struct BackCase {
  int page;
  DeviceKind kind;
  int leadsTo;
};

class BackTest : public CreationTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackTest, BackLeadsToThePageBefore) {
  const BackCase c = GetParam();
  TheWizardState().deviceKind = c.kind;
  StandIn before(c.leadsTo);
  dialogs_.Expect(c.page, [](DialogDriver& page) {
    page.Click(dialogs::kIdBack);
    // Back must end the page at once, so this is checked inside the script, straight after the
    // click.
    EXPECT_TRUE(page.Window().Ended());
  });
  dialogs::RunPage(c.page);
  EXPECT_EQ(before.reached, c.leadsTo);
}

// From the header page only output returns to the profile creation page; input and display return
// to the device page. From the save page each kind returns to a page of its own.
INSTANTIATE_TEST_SUITE_P(
    Pages, BackTest,
    ::testing::Values(BackCase{kHeaderInformationPage, DeviceKind::kInput, kDevicePage},
                      BackCase{kHeaderInformationPage, DeviceKind::kDisplay, kDevicePage},
                      BackCase{kHeaderInformationPage, DeviceKind::kOutput, kOutputProfileCreation},
                      BackCase{kSavePage, DeviceKind::kInput, kScannedTargetPage},
                      BackCase{kSavePage, DeviceKind::kDisplay, kDisplayPage},
                      BackCase{kSavePage, DeviceKind::kOutput, 2160},
                      BackCase{kDisplayPage, DeviceKind::kDisplay, kHeaderInformationPage},
                      BackCase{kScannedTargetPage, DeviceKind::kInput, kHeaderInformationPage}));

struct NameCase {
  const char* typed;
  const char* saved;
};

class SaveNameTest : public CreationTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SaveNameTest, FinishSavesUnderTheNameAndRegistersIt) {
  const NameCase c = GetParam();
  MakeDisplayProfile();
  TheWizardState().deviceKind = DeviceKind::kDisplay;
  const std::string typed = root_ + "/" + c.typed, saved = root_ + "/" + c.saved;
  dialogs_.Expect(kSavePage, [&](DialogDriver& page) {
    EXPECT_FALSE(page.Window().Enabled(kFinishButton));
    page.Type(kSaveNameEdit, typed);
    page.Click(kFinishButton);
  });
  dialogs::RunPage(kSavePage);
  EXPECT_TRUE(fs::exists(saved));
  // No second file may appear under the default name: monitor.icp exists only in the rows that
  // expect it. The std::string makes this a comparison of the text rather than of two pointers.
  EXPECT_EQ(fs::exists(root_ + "/monitor.icp"), std::string(c.saved) == "monitor.icp");
  EXPECT_TRUE(Registered(create::kDisplayDevice, saved));
  ASSERT_EQ(messages_.messages.size(), 1u);
  EXPECT_EQ(messages_.messages[0].text,
            "The profile was saved as " + saved + " and registered in ColorSys.ccs.");
  EXPECT_EQ(messages_.messages[0].icon, platform::Icon::kInformation);
}

// A name without an ICC extension gets .icp. The match is case-sensitive, so "monitor.ICM" becomes
// "monitor.ICM.icp", and .icm need not come last, so "monitor.icm.old" stays as typed.
INSTANTIATE_TEST_SUITE_P(Names, SaveNameTest,
                         ::testing::Values(NameCase{"monitor", "monitor.icp"},
                                           NameCase{"monitor.icp", "monitor.icp"},
                                           NameCase{"monitor.icm", "monitor.icm"},
                                           NameCase{"monitor.ICM", "monitor.ICM.icp"},
                                           NameCase{"monitor.icm.old", "monitor.icm.old"}));

TEST_F(CreationTest, FinishIsEnabledExactlyWhileTheNameIsNotEmpty) {
  dialogs_.Expect(kSavePage, [](DialogDriver& page) {
    EXPECT_FALSE(page.Window().Enabled(kFinishButton));
    page.Type(kSaveNameEdit, "");
    EXPECT_FALSE(page.Window().Enabled(kFinishButton));
    page.Type(kSaveNameEdit, "m");
    EXPECT_TRUE(page.Window().Enabled(kFinishButton));
    // Emptying the field after a name must disable Finish again, so the button has to follow each
    // change rather than stay on once enabled.
    page.Type(kSaveNameEdit, "");
    EXPECT_FALSE(page.Window().Enabled(kFinishButton));
    page.PressCancel();
  });
  messages_.answers = {platform::Answer::kYes};
  dialogs::RunPage(kSavePage);
}

TEST_F(CreationTest, BrowseTakesAChosenPathOfFiveCharactersOrMore) {
  dialogs_.Expect(kSavePage, [&](DialogDriver& page) {
    // One result for each Browse click: a path of four characters, which is ignored, a file dialog
    // closed without a choice, and a path long enough to be taken.
    messages_.chosenFiles = {std::string("a.ic"), std::nullopt, root_ + "/chosen.icp"};
    page.Click(kBrowseButton);
    page.Click(kBrowseButton);
    EXPECT_EQ(page.Window().Text(kSaveNameEdit), "");
    EXPECT_FALSE(page.Window().Enabled(kFinishButton));
    page.Click(kBrowseButton);
    EXPECT_EQ(page.Window().Text(kSaveNameEdit), root_ + "/chosen.icp");
    EXPECT_TRUE(page.Window().Enabled(kFinishButton));
    page.PressCancel();
  });
  messages_.answers = {platform::Answer::kYes};
  dialogs::RunPage(kSavePage);
  // A path that is ignored still counts as a dialog shown, so all three requests are recorded.
  ASSERT_EQ(messages_.fileChoices.size(), 3u);
  EXPECT_FALSE(messages_.fileChoices[0].open);
  EXPECT_EQ(messages_.fileChoices[0].defaultExtension, "icp");
  EXPECT_EQ(messages_.fileChoices[0].filter,
            "ICC Profiles(*.icp)|*.icp|ICC Profiles(*.icm)|*.icm|All File(*.*)|*.*||");
}

TEST_F(CreationTest, AnUnwritablePathShowsTheKindsMessageAndRegistersNothing) {
  // The same path fails in each round, so only the device kind decides which message id appears.
  const struct {
    DeviceKind kind;
    int message;
  } cases[] = {
      {DeviceKind::kInput, 2194}, {DeviceKind::kDisplay, 2190}, {DeviceKind::kOutput, 2197}};
  MakeDisplayProfile();
  const auto before = test_support::ReadBytes(Ccs());
  for (const auto& c : cases) {
    // Messages pile up over the rounds; without this the second round would find four where two
    // are expected.
    messages_.messages.clear();
    TheWizardState().deviceKind = c.kind;
    // The page stays with the name, so that it can be corrected.
    dialogs_.Expect(kSavePage, [&](DialogDriver& page) {
      page.Type(kSaveNameEdit, root_ + "/no/such/folder/monitor");
      page.Click(kFinishButton);
      EXPECT_FALSE(page.Window().Ended());
      EXPECT_EQ(page.Window().Text(kSaveNameEdit), root_ + "/no/such/folder/monitor");
      page.PressCancel();
    });
    messages_.answers = {platform::Answer::kYes};
    dialogs::RunPage(kSavePage);
    ASSERT_EQ(messages_.messages.size(), 2u);
    EXPECT_EQ(messages_.messages[0].id, c.message);
    // The detail names the path with the extension already added, followed by the system's text
    // for the error.
    EXPECT_EQ(messages_.messages[0].detail,
              root_ + "/no/such/folder/monitor.icp: No such file or directory");
    EXPECT_EQ(messages_.messages[1].id, 2150);
    EXPECT_EQ(test_support::ReadBytes(Ccs()), before);
  }
  EXPECT_FALSE(fs::exists(root_ + "/no"));
}

TEST_F(CreationTest, CancelOnTheSavePageWritesNothing) {
  MakeDisplayProfile();
  const auto before = test_support::ReadBytes(Ccs());
  dialogs_.Expect(kSavePage, [&](DialogDriver& page) {
    page.Type(kSaveNameEdit, root_ + "/monitor");
    page.PressCancel();
    EXPECT_FALSE(page.Window().Ended());  // No keeps the page
    page.PressCancel();
  });
  // Answers are used in order, No for the first Cancel and Yes for the second.
  messages_.answers = {platform::Answer::kNo, platform::Answer::kYes};
  dialogs::RunPage(kSavePage);
  // Typing the name must not create the file by itself; Finish is never clicked here.
  EXPECT_FALSE(fs::exists(root_ + "/monitor.icp"));
  EXPECT_EQ(test_support::ReadBytes(Ccs()), before);
}

}  // namespace
}  // namespace creation_test
