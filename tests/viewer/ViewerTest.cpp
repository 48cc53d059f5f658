// The viewer's run through the recording front ends: the open page's Next, Back, Cancel and
// Browse, the failures 2181 and 2179, the header page, the tag table pages with 45 and 3 tags,
// and the save prompt's names, its Yes button and a failing save.

#include <unistd.h>

#include <optional>

#include "platform/FrontEnd.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/DialogIds.h"
#include "resources/dialogs/ViewerIds.h"
#include "support/WithoutPrivileges.h"
#include "viewer/SavePrompt.h"
#include "viewer/ViewerFixture.h"

namespace viewer_test {
namespace {

using namespace resources;
using dialogs::DialogDriver;
using dialogs::SheetDriver;
using platform::Answer;

// Each run test scripts the dialogs and message answers first, then starts the viewer, which plays
// them back. Anything a run will meet must therefore be queued before the call that starts it.
class ViewerRunTest : public ViewerTest {
 protected:
  // The file name is fixed, so a second call within one test overwrites the first profile.
  std::string WriteTextProfile(int tags) {
    icc::IccProfile profile;
    profile.InitHeader(2);
    AddTextTags(profile, tags);
    const std::string path = PathOf("text.icm");
    WriteProfile(profile, path);
    return path;
  }
};

TEST_F(ViewerRunTest, HeaderPageShowsEveryFieldAndTheIntentAndMedia) {
  icc::IccProfile profile;
  profile.InitHeader(3);
  // Intents count from zero, so 2 selects the third radio button, kPerceptualRadio + 2.
  profile.SetRenderingIntent(2);
  profile.SetDeviceAttributes(2);  // matte, not transparent
  profile.SetCmmType("TNTR");
  profile.SetPrimaryPlatform("APPL");
  profile.SetDeviceManufacturer("ACME");
  profile.SetDeviceModel("M1");
  profile.SetHeaderIlluminant(0.9642f, 1.0f, 0.8249f);
  AddTextTags(profile, 3);
  const std::string path = PathOf("header.icm");
  WriteProfile(profile, path);
  // The size is read back from the disk, so the expectation does not depend on how the writer lays
  // out the tags.
  const std::string size = std::to_string(std::filesystem::file_size(path));
  View(path, [&](SheetDriver& sheet) {
    const dialogs::Dialog& page = sheet.Page().Window();
    EXPECT_EQ(page.Id(), kProfileHeaderPage);
    // The four-character signatures keep their padding, as in "Lab " with its trailing space,
    // while the flags field is expected to be empty.
    const std::pair<int, std::string> fields[] = {
        {kSizeField, size},
        {kVersionField, "2.0"},
        {kFileSignatureField, "acsp"},
        {kColourSpaceField, "CMYK"},
        {kConnectionSpaceField, "Lab "},
        {kManufacturerField, "ACME"},
        {kIlluminantField, "   0.9642     1.0000     0.8249"},
        {kPlatformField, "APPL"},
        {kCmmTypeField, "TNTR"},
        {kDeviceClassField, "prtr"},
        {kFlagsField, ""},
        {kDeviceModelField, "M1"},
        {kTagCountField, "3"}};
    for (const auto& [id, text] : fields) EXPECT_EQ(page.Text(id), text) << id;
    // The test only requires the date to be present, not a particular text.
    EXPECT_FALSE(page.Text(kCreationDateField).empty());
    // Saturation checked, the others disabled; a click changes nothing.
    for (int id = kPerceptualRadio; id <= kAbsoluteRadio; ++id) {
      // The loop and the + 2 rely on the radio buttons having consecutive ids in intent order.
      EXPECT_EQ(page.Checked(id), id == kPerceptualRadio + 2) << id;
      EXPECT_EQ(page.Enabled(id), id == kPerceptualRadio + 2) << id;
    }
    EXPECT_TRUE(page.Checked(kReflectiveBox));
    EXPECT_FALSE(page.Checked(kGlossyBox));
    sheet.Page().Click(kGlossyBox);
    EXPECT_FALSE(page.Checked(kGlossyBox));
    sheet.PressCancel();
  });
}

// The four radio buttons stand for intents 0 to 3, so 7 matches none of them. Attributes 3 set
// both the transparent and the matte bit, which leaves the reflective and the glossy box
// unchecked.
TEST_F(ViewerRunTest, AnIntentBeyondAbsoluteChecksNothing) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  profile.SetRenderingIntent(7);
  profile.SetDeviceAttributes(3);
  AddTextTags(profile, 1);
  WriteProfile(profile, PathOf("intent.icm"));
  View(PathOf("intent.icm"), [](SheetDriver& sheet) {
    const dialogs::Dialog& page = sheet.Page().Window();
    for (int id = kPerceptualRadio; id <= kAbsoluteRadio; ++id) {
      EXPECT_FALSE(page.Checked(id));
      // With no button to check, the first one still stays enabled, so enabled and checked do not
      // go together here.
      EXPECT_EQ(page.Enabled(id), id == kPerceptualRadio);
    }
    EXPECT_FALSE(page.Checked(kReflectiveBox));
    EXPECT_FALSE(page.Checked(kGlossyBox));
    sheet.PressOk();
  });
}

// Rows hold their tag's signature and size; rows beyond the count are disabled.
void ExpectRows(const dialogs::Dialog& page, int page2, int shown) {
  // page2 is both a flag and a number: 0 picks the first page's controls, 1 the second's, and it
  // also offsets the expected tag names below.
  const int signature = page2 ? kTagSignatureField2 : kTagSignatureField1;
  const int size = page2 ? kTagSizeField2 : kTagSizeField1;
  const int button = page2 ? kTagOpenButton2 : kTagOpenButton1;
  for (int r = 0; r < kTagRows; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    char name[16];
    // Tags are numbered across both pages, 20 to a page: row 3 of the second page is 20 * 1 + 3,
    // so "t023".
    std::snprintf(name, sizeof name, "t%03d", 20 * page2 + r);
    EXPECT_EQ(page.Text(signature + r), r < shown ? name : "");
    EXPECT_EQ(page.Text(size + r),
              r < shown ? "16" : "");  // 8 + "tNNN" and its terminator, rounded
    for (int id : {signature + r, size + r, button + r}) EXPECT_EQ(page.Enabled(id), r < shown);
  }
}

// Two pages of 20 rows hold 40 tags. The profile is written with 40 and its bytes are then edited
// to hold 45, so every offset in the directory has to be corrected by hand.
TEST_F(ViewerRunTest, FortyFiveTagsShowTheFirstForty) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  AddTextTags(profile, 40);
  const std::string path = PathOf("many.icm");
  WriteProfile(profile, path);
  // Five more directory entries, sharing the last tag's data: the directory grows by 60 bytes.
  Bytes bytes = ReadBytes(path);
  // Reads a big-endian number from the original bytes, never from the grown copy, so the loops
  // below can overwrite entries without disturbing what they read. The widening to 32 bits comes
  // before the shift because a byte of 128 or more shifted by 24 would overflow an int.
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
  };
  // Writes the most significant byte first, with shifts of 24, 16, 8 and 0.
  const auto put = [](Bytes& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  // The directory starts at 132, after the 128-byte header and the 4-byte tag count, and has 12
  // bytes per entry. The 40 entries end at 132 + 480 = 612, so the tag data moves from 612 to 672.
  Bytes grown(bytes.begin(), bytes.begin() + 132 + 40 * 12);
  grown.insert(grown.end(), 60, 0);
  grown.insert(grown.end(), bytes.begin() + 132 + 40 * 12, bytes.end());
  put(grown, 128, 45);
  // An entry is signature, offset and size, 4 bytes each, so entry i has its offset at 136 + 12 *
  // i. Each offset grows by 60 because the data behind the directory moved by that much.
  for (int i = 0; i < 40; ++i)
    put(grown, 136 + 12 * static_cast<std::size_t>(i),
        u32(136 + 12 * static_cast<std::size_t>(i)) + 60);
  for (int i = 40; i < 45; ++i) {
    const std::size_t at = 132 + 12 * static_cast<std::size_t>(i);
    // The names "x40" to "x44" differ from the "tNNN" names, so an extra tag appearing in a row
    // would fail ExpectRows.
    put(grown, at, MakeSignature("x" + std::to_string(i)));
    // Entry 39 is the last original one; its old offset is corrected by the same 60 bytes.
    put(grown, at + 4, u32(136 + 12 * 39) + 60);
    put(grown, at + 8, 16);
  }
  // The first four header bytes hold the profile's size, which has to follow the growth.
  put(grown, 0, static_cast<std::uint32_t>(grown.size()));
  WriteBytes(path, grown);
  messages_.answers.push_back(Answer::kYes);  // go on with the first 40 tags
  View(path, [](SheetDriver& sheet) {
    // Page 0 of the sheet is the header page; pages 1 and 2 are the tag tables.
    ASSERT_TRUE(sheet.SelectPage(1));
    ExpectRows(sheet.Page().Window(), 0, 20);
    ASSERT_TRUE(sheet.SelectPage(2));
    ExpectRows(sheet.Page().Window(), 1, 20);
    sheet.PressOk();
  });
  EXPECT_EQ(messages_.messages.front().id, resources::kTooManyTagsQuestion);
}

TEST_F(ViewerRunTest, ThreeTagsFillThreeRowsOfTheFirstPage) {
  View(WriteTextProfile(3), [](SheetDriver& sheet) {
    ASSERT_TRUE(sheet.SelectPage(1));
    ExpectRows(sheet.Page().Window(), 0, 3);
    ASSERT_TRUE(sheet.SelectPage(2));
    // With no tags left for the second page, all its rows must be empty and disabled.
    ExpectRows(sheet.Page().Window(), 1, 0);
    sheet.PressOk();  // nothing changed: no save prompt
  });
}

// A name that cannot be viewed says why below the message and leaves the open page up; the
// corrected name is then viewed from the same page.
TEST_F(ViewerRunTest, FailuresToOpenOrReadShowTheirReasonAndKeepTheOpenPage) {
  std::filesystem::create_directory(PathOf("folder.icm"));
  // A header and one directory entry whose tag lies beyond the end of the file, first without
  // the file signature, then with it.
  Bytes outside(144, 0);
  // The count occupies bytes 128 to 131, so this is one tag. Its entry fills bytes 132 to 143,
  // where the file ends; the offset 0x10 << 8 = 4096 is therefore far outside.
  outside[131] = 1;
  outside[138] = 0x10;  // offset 4096
  outside[143] = 16;
  WriteBytes(PathOf("short.icm"), outside);
  std::copy_n("acsp", 4, outside.begin() + 36);
  WriteBytes(PathOf("outside.icm"), outside);
  const std::string good = WriteTextProfile(2);
  const struct {
    std::string path;
    int message;
    std::string detail;
  } cases[] = {{"", 2181, "no profile name was given"},
               {PathOf("missing.icm"), 2181, PathOf("missing.icm") + ": No such file or directory"},
               {PathOf("folder.icm"), 2181, PathOf("folder.icm") + ": Is a directory"},
               {PathOf("short.icm"), 2179,
                PathOf("short.icm") + ": it is not an ICC profile (no 'acsp' at byte 36)"},
               {PathOf("outside.icm"), 2179,
                PathOf("outside.icm") + ": its tags lie outside the file or overlap"}};
  dialogs_.Expect(kViewerOpenPage, [&](DialogDriver& page) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      // Clearing the log lets each case count its own message only.
      messages_.messages.clear();
      page.Type(kProfileNameField, c.path);
      page.Click(dialogs::kIdNext);
      EXPECT_FALSE(page.Window().Ended());
      // The checks below index the first message, so a missing one must stop here. Inside a lambda
      // the assertion leaves only the lambda, not the test.
      ASSERT_EQ(messages_.messages.size(), 1u);
      EXPECT_EQ(messages_.messages[0].id, c.message);
      EXPECT_EQ(messages_.messages[0].icon, platform::Icon::kExclamation);
      EXPECT_EQ(messages_.messages[0].detail, c.detail);
    }
    page.Type(kProfileNameField, good);
    page.Click(dialogs::kIdNext);
  });
  // The sheet is expected before RunPage, since Next on the good name opens it from within that
  // call.
  dialogs_.ExpectSheet(kSheetTitle, [](SheetDriver& sheet) { sheet.PressOk(); });
  // No to the question about other functions ends the run, and the open page then returns kIdOk.
  messages_.answers.push_back(platform::Answer::kNo);
  EXPECT_EQ(dialogs::RunPage(kViewerOpenPage), std::optional<int>(dialogs::kIdOk));
  EXPECT_EQ(messages_.messages.back().id, kOtherFunctionsQuestion);
}

TEST_F(ViewerRunTest, AReadOnlyProfileCannotBeViewed) {
  const std::string path = WriteTextProfile(2);
  namespace fs = std::filesystem;
  // Reading stays allowed for everyone, so a refusal can only come from the missing write
  // permission. Root ignores these permission bits, hence the run without privileges.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The folder is opened to everyone so that the unprivileged run can still reach the file.
  fs::permissions(root_, fs::perms::all);
  // 0: message 2181 came first; 1: another message or none.
  EXPECT_EQ(test_support::RunWithoutPrivileges([&] {
              dialogs_.Expect(kViewerOpenPage, [&](DialogDriver& page) {
                page.Type(kProfileNameField, path);
                page.Click(dialogs::kIdNext);
                page.PressCancel();
              });
              messages_.answers = {Answer::kYes};
              dialogs::RunPage(kViewerOpenPage);
              return !messages_.messages.empty() && messages_.messages.front().id == 2181 ? 0 : 1;
            }),
            0);
}

TEST_F(ViewerRunTest, BrowseTakesPathsOfFiveTo254Characters) {
  const std::string accepted = PathOf("text.icm");
  // Each click on Browse takes the next entry of chosenFiles. The list is filled further down, but
  // before RunPage plays this script.
  dialogs_.Expect(kViewerOpenPage, [&](DialogDriver& page) {
    page.Click(kBrowseButton);  // four characters: ignored
    EXPECT_EQ(page.Window().Text(kProfileNameField), "");
    page.Click(kBrowseButton);  // 255 characters: ignored
    EXPECT_EQ(page.Window().Text(kProfileNameField), "");
    page.Click(kBrowseButton);
    EXPECT_EQ(page.Window().Text(kProfileNameField), accepted);
    page.PressCancel();
  });
  messages_.chosenFiles = {std::string("a.ic"), std::string(255, 'a'), accepted};
  messages_.answers = {Answer::kYes};
  EXPECT_EQ(dialogs::RunPage(kViewerOpenPage), std::optional<int>(dialogs::kIdCancel));
  // A rejected path still counts as a choice, so all three clicks must have opened the file
  // dialog.
  ASSERT_EQ(messages_.fileChoices.size(), 3u);
  EXPECT_TRUE(messages_.fileChoices[0].open);
  EXPECT_EQ(messages_.fileChoices[0].filter,
            "ICC Profiles(*.icp)|*.icp|ICC Profiles(*.icm)|*.icm|All File(*.*)|*.*||");
  EXPECT_EQ(messages_.messages.at(0).id, 2150);
}

TEST_F(ViewerRunTest, BackLeadsToTheManagementPageAndYesOf2177ToTheStartPage) {
  dialogs_.Expect(kViewerOpenPage, [](DialogDriver& page) { page.Click(dialogs::kIdBack); });
  dialogs_.Expect(kManagementPage, [](DialogDriver& page) { page.PressCancel(); });
  messages_.answers = {Answer::kYes};
  dialogs::RunPage(kViewerOpenPage);

  const std::string path = WriteTextProfile(1);
  dialogs_.Expect(kViewerOpenPage, [&](DialogDriver& page) {
    page.Type(kProfileNameField, path);
    page.Click(dialogs::kIdNext);
  });
  dialogs_.ExpectSheet(kSheetTitle, [](SheetDriver& sheet) { sheet.PressCancel(); });
  dialogs_.Expect(kStartPage, [](DialogDriver& page) { page.PressCancel(); });
  messages_.answers = {Answer::kYes, Answer::kYes};  // 2177, then the start page's 2150
  dialogs::RunPage(kViewerOpenPage);
  // The log is not cleared between the two runs: entry 0 is the first run's question on Cancel, so
  // the second run's first question is entry 1.
  EXPECT_EQ(messages_.messages.at(1).id, kOtherFunctionsQuestion);
}

// A changed curve lives only in the viewed profile: Cancel drops it without a prompt, OK offers
// to save it elsewhere; the viewed file itself is never written.
TEST_F(ViewerRunTest, OnlyOkOnAChangedProfileAsksToSaveIt) {
  icc::IccProfile profile;
  profile.InitHeader(2);
  const std::vector<std::uint16_t> ramp = Ramp(16);
  ASSERT_EQ(profile.AddCurve(MakeSignature("kTRC"), 16, 0, ramp.data()), icc::kOk);
  const std::string path = PathOf("grey.icm");
  WriteProfile(profile, path);
  const Bytes original = ReadBytes(path);
  // Builds the script for one viewing. The returned lambda outlives this call's parameter, so it
  // holds ok by value.
  const auto editAndClose = [&](bool ok) {
    return [this, ok](SheetDriver& sheet) {
      ASSERT_TRUE(sheet.SelectPage(1));
      // The editor must be expected before the click on the tag's button, which opens it.
      dialogs_.Expect(kCurveEditor, [](DialogDriver& editor) {
        editor.Click(kSaveButton);
        editor.Click(dialogs::kIdOk);
      });
      sheet.Page().Click(kTagOpenButton1);
      // Entries take two bytes: 12 + 2 * 256 = 524, where the 16-entry curve would give 12 + 32 =
      // 44.
      EXPECT_EQ(sheet.Page().Window().Text(kTagSizeField1), "524");  // 12 + 256 entries
      if (ok) {
        dialogs_.Expect(kSavePrompt, [this](DialogDriver& prompt) {
          prompt.Type(kSaveNameField, PathOf("copy.icm"));
          prompt.Click(kIdYes);
        });
        sheet.PressOk();
      } else {
        sheet.PressCancel();
      }
    };
  };
  View(path, editAndClose(false));
  // The second viewing starts again from the file with its 16 entries, because the cancelled
  // change was dropped.
  View(path, editAndClose(true));
  EXPECT_EQ(ReadBytes(path), original);
  icc::IccProfile copy;
  ReadProfile(copy, PathOf("copy.icm"));
  std::uint32_t count = 0;
  EXPECT_EQ(copy.GetCurveCount(MakeSignature("kTRC"), count), icc::kOk);
  EXPECT_EQ(count, 256u);
}

// The match is case-sensitive, so "copy.ICM" gets a second extension, and it is not limited to the
// end of the name, so "a.icm.bak" stays as typed.
TEST(SaveNameTest, AppendsIcpUnlessTheNameHoldsIcpOrIcm) {
  const std::pair<const char*, const char*> cases[] = {{"copy", "copy.icp"},
                                                       {"copy.ICM", "copy.ICM.icp"},
                                                       {"copy.icm", "copy.icm"},
                                                       {"copy.icp", "copy.icp"},
                                                       {"a.icm.bak", "a.icm.bak"}};
  for (const auto& [typed, saved] : cases) EXPECT_EQ(viewer::SaveName(typed), saved) << typed;
}

// Runs the save prompt alone, without the viewer, on a profile with two text tags built in memory.
class SavePromptTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    profile_.InitHeader(2);
    AddTextTags(profile_, 2);
  }
  icc::IccProfile profile_;
};

TEST_F(SavePromptTest, YesWaitsForANameAndAFailedSaveKeepsThePromptOpen) {
  const std::string good = PathOf("copy");
  dialogs_.Expect(kSavePrompt, [&](DialogDriver& prompt) {
    const dialogs::Dialog& window = prompt.Window();
    // Yes follows the name field on every edit: disabled while it is empty, enabled by a single
    // character, disabled again once cleared.
    EXPECT_FALSE(window.Enabled(kIdYes));
    prompt.Type(kSaveNameField, "x");
    EXPECT_TRUE(window.Enabled(kIdYes));
    prompt.Type(kSaveNameField, "");
    EXPECT_FALSE(window.Enabled(kIdYes));
    // The folder does not exist, so the file cannot be created; the prompt must stay open for
    // another name.
    prompt.Type(kSaveNameField, PathOf("no/such/folder/copy"));
    prompt.Click(kIdYes);
    EXPECT_FALSE(window.Ended());
    prompt.Type(kSaveNameField, good);
    prompt.Click(kIdYes);
    EXPECT_TRUE(window.Ended());
  });
  viewer::SavePrompt(profile_).DoModal();
  icc::IccProfile saved;
  // The name was typed without an extension, so the file is found under the name with ".icp"
  // appended.
  ReadProfile(saved, good + ".icp");
  EXPECT_EQ(saved.GetTagCount(), 2u);
  EXPECT_EQ(saved.GetTagSignatureText(1), "t001");
}

TEST_F(SavePromptTest, BrowseFillsTheNameAndNoSavesNothing) {
  dialogs_.Expect(kSavePrompt, [&](DialogDriver& prompt) {
    prompt.Click(kBrowseButton);
    EXPECT_EQ(prompt.Window().Text(kSaveNameField), PathOf("chosen.icm"));
    // A name filled in by Browse enables Yes just as typing does.
    EXPECT_TRUE(prompt.Window().Enabled(kIdYes));
    prompt.Click(kIdNo);
  });
  messages_.chosenFiles = {PathOf("chosen.icm")};
  viewer::SavePrompt(profile_).DoModal();
  // The prompt's Browse asks for a file to save, unlike the open page's, where this flag is true.
  EXPECT_FALSE(messages_.fileChoices.at(0).open);
  EXPECT_FALSE(std::filesystem::exists(PathOf("chosen.icm")));
}

}  // namespace
}  // namespace viewer_test
