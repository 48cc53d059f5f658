// The profile folder dialog through the recording front ends: what it shows when it opens,
// adding profiles (sorted, renumbered, replaced after 2172, refused), deleting, Finish with
// and without changes, Cancel, an unreadable configuration and moving between folders.

#include <algorithm>

#include "SelectFixture.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/dialogs/DialogIds.h"
#include "resources/dialogs/SelectIds.h"
#include "support/WriteFaults.h"

namespace select_test {
namespace {

using namespace resources;
using colour_system::kDisplayKind;
using colour_system::kInputKind;
using colour_system::kOutputKind;
using dialogs::DialogDriver;
using platform::Answer;

using Children = std::vector<std::pair<std::string, std::intptr_t>>;

// The children of the root item `rootText`, in order, with their data.
Children ChildrenOf(const dialogs::Dialog& dialog, const std::string& rootText) {
  // Root items have parent 0, and children are tied to their root by its handle, not by their
  // position. A missing root gives an empty list, which looks the same as a root without children.
  const auto& items = dialog.Control(kProfileTree)->treeItems;
  const auto root = std::find_if(items.begin(), items.end(), [&](const dialogs::TreeItem& item) {
    return item.parent == 0 && item.text == rootText;
  });
  Children children;
  if (root == items.end()) return children;
  for (const dialogs::TreeItem& item : items)
    if (item.parent == root->handle) children.emplace_back(item.text, item.data);
  return children;
}

// Searches roots and children alike and returns the first item with the text, so a test needs
// texts that are unique in the tree. 0 means not found; it is also the parent value that marks a
// root.
int HandleOf(const dialogs::Dialog& dialog, const std::string& text) {
  for (const dialogs::TreeItem& item : dialog.Control(kProfileTree)->treeItems)
    if (item.text == text) return item.handle;
  return 0;
}

// Returns -1 when the text is not in the list; callers that go on to choose the entry need a real
// index.
int IndexOf(const dialogs::Dialog& dialog, int list, const std::string& text) {
  const auto& items = dialog.Control(list)->items;
  const auto found = std::find(items.begin(), items.end(), text);
  return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

// Chooses a file of the list and presses "&Add To >>".
void Add(DialogDriver& dialog, const std::string& name) {
  // A failed ASSERT returns from this helper only, and the calling script goes on. The name field
  // is checked before the click because choosing a file has to fill it in.
  const int index = IndexOf(dialog.Window(), kFileList, name);
  ASSERT_GE(index, 0) << name << " is not listed";
  dialog.Choose(kFileList, index);
  EXPECT_EQ(dialog.Window().Text(kFileNameField), name);
  dialog.Click(kAddToButton);
}

// Overwrites bytes in place. Opening for both reading and writing keeps the rest of the file,
// where writing alone would truncate it; the file must already exist.
void Patch(const std::string& path, std::size_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Renames the tag table's 'desc' entry, so the profile has no description.
void DropDescription(const std::string& path) {
  // An ICC profile has a 128-byte header, then a big-endian tag count at 128 and 12-byte tag
  // entries from 132, each starting with its four-character signature; the second entry is thus at
  // 144. The casts to unsigned char keep bytes of 0x80 and above from being sign-extended. The new
  // signature has the same length, so no offset in the file moves.
  const std::string bytes = Bytes(path);
  const std::size_t count = (static_cast<unsigned char>(bytes[128]) << 24) |
                            (static_cast<unsigned char>(bytes[129]) << 16) |
                            (static_cast<unsigned char>(bytes[130]) << 8) |
                            static_cast<unsigned char>(bytes[131]);
  for (std::size_t i = 0; i < count; ++i)
    if (bytes.compare(132 + 12 * i, 4, "desc") == 0) Patch(path, 132 + 12 * i, "dscx");
}

class FolderDialogTest : public SelectTest {
 protected:
  // Each test starts with one registered profile of each kind, so every root has a single child
  // numbered 1. Tests that count children rely on this, and a test needing other profiles calls
  // WriteConfig again.
  void SetUp() override {
    SelectTest::SetUp();
    WriteConfig({{kInputKind, InColour("Hpsjtw.icm")},
                 {kDisplayKind, InColour("Gendisp7.icm")},
                 {kOutputKind, InColour("Jpnl34m7.icm")}});
  }

  // The script has to be queued before the page runs, because RunPage plays it while the dialog is
  // open. When Run returns the dialog is over, so messages and the saved file are checked after
  // it.
  void Run(std::function<void(DialogDriver&)> script) {
    dialogs_.Expect(kProfileFolderDialog, std::move(script));
    dialogs::RunPage(kProfileFolderDialog);
  }
};

TEST_F(FolderDialogTest, OpensOnTheColourFolderWithTheRegisteredProfiles) {
  // An empty file is listed all the same: the list goes by name, and a file's content matters only
  // when it is added. The upper-case extension must pass the lower-case filter.
  test_support::WriteText(ColourFolder() + "/UPPER.ICP", "");
  CopyProfile("Gendisp7.icm", "Mdisp.icm");
  // Answers are used in order: No to the first Cancel, Yes to the second.
  messages_.answers = {Answer::kNo, Answer::kYes};
  const std::string before = Bytes(Config());
  Run([&](DialogDriver& dialog) {
    const dialogs::Dialog& window = dialog.Window();
    EXPECT_EQ(window.Title(), "ICC Profile Folder");
    // Nothing is chosen yet, so there is nothing to add or delete, and Finish waits as well.
    EXPECT_FALSE(window.Enabled(kAddToButton));
    EXPECT_FALSE(window.Enabled(kDeleteButton));
    EXPECT_FALSE(window.Enabled(dialogs::kIdOk));
    // The dialog shows the normalised path, so the fixture's path is normalised before the
    // comparison.
    EXPECT_EQ(window.Text(kFolderText), fs::path(ColourFolder()).lexically_normal().string());
    EXPECT_EQ(window.Control(kFileList)->items,
              (std::vector<std::string>{"Gendisp7.icm", "Hpsjtw.icm", "Jpnl34m7.icm", "Mdisp.icm",
                                        "UPPER.ICP"}));
    EXPECT_EQ(window.Control(kFileTypeBox)->items,
              (std::vector<std::string>{"ICC Profile(*.icm;*.icp)", "ICC Profile (*.icc)",
                                        "All Files (*.*)"}));
    EXPECT_EQ(window.Control(kDriveBox)->items.front(), "/");
    EXPECT_GE(window.Selection(kDriveBox), 0);
    std::vector<std::string> roots;
    for (const dialogs::TreeItem& item : window.Control(kProfileTree)->treeItems)
      if (item.parent == 0) roots.push_back(item.text);
    EXPECT_EQ(roots, (std::vector<std::string>{"Input", "Display", "Output"}));
    EXPECT_EQ(ChildrenOf(window, "Input"), (Children{{"Hpsjtw.icm", 1}}));
    EXPECT_EQ(ChildrenOf(window, "Display"), (Children{{"Gendisp7.icm", 1}}));
    EXPECT_EQ(ChildrenOf(window, "Output"), (Children{{"Jpnl34m7.icm", 1}}));

    // Changes, then Cancel: No stays, Yes leaves without saving.
    Add(dialog, "Mdisp.icm");
    // The tree is addressed by handle, since adding Mdisp.icm has just shifted items.
    dialog.ChooseTreeItem(kProfileTree, HandleOf(window, "Hpsjtw.icm"));
    dialog.Click(kDeleteButton);
    dialog.PressCancel();
    EXPECT_FALSE(window.Ended());
    dialog.PressCancel();
    EXPECT_TRUE(window.Ended());
  });
  // Cancel asks only whether to leave, even with changes pending; the save question 2174 belongs
  // to Finish.
  EXPECT_EQ(MessageIds(), (std::vector<int>{2150, 2150}));
  // Adding and deleting work on the profiles in memory, so leaving through Cancel must not alter a
  // byte of the file.
  EXPECT_EQ(Bytes(Config()), before);
}

// colord's profiles end in .icc: the file-type box and a typed pattern with Enter list them,
// and a colour profile so listed can be added.
TEST_F(FolderDialogTest, TheFileTypeBoxAndATypedPatternListOtherProfiles) {
  CopyProfile("Gendisp7.icm", "colord.icc");
  test_support::WriteText(ColourFolder() + "/notes.txt", "");
  // Yes answers the save question 2174, No the question 2177 that follows it.
  messages_.answers = {Answer::kYes, Answer::kNo};
  Run([&](DialogDriver& dialog) {
    const dialogs::Dialog& window = dialog.Window();
    // Choosing a type relists the folder and puts the type's pattern in the name field, where a
    // file name would otherwise stand.
    dialog.Choose(kFileTypeBox, 1);
    EXPECT_EQ(window.Control(kFileList)->items, std::vector<std::string>{"colord.icc"});
    EXPECT_EQ(window.Text(kFileNameField), "*.icc");
    dialog.Choose(kFileTypeBox, 2);
    // This refers to the control's own items, so it must be read before the next choice refills
    // them.
    const std::vector<std::string>& all = window.Control(kFileList)->items;  // every file
    EXPECT_NE(std::find(all.begin(), all.end(), "notes.txt"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "colord.icc"), all.end());
    dialog.Choose(kFileTypeBox, 0);
    // Typed in upper case to show that a typed pattern disregards case just as the built-in ones
    // do.
    dialog.Type(kFileNameField, "*.ICC");
    dialog.PressOk();  // Enter: the list, not the end
    EXPECT_FALSE(window.Ended());
    EXPECT_EQ(window.Control(kFileList)->items, std::vector<std::string>{"colord.icc"});
    Add(dialog, "colord.icc");
    // Names run in descending byte order: lower-case "c" (0x63) is above "G" (0x47), so colord.icc
    // comes first and Gendisp7.icm moves from 1 to 2.
    EXPECT_EQ(ChildrenOf(window, "Display"), (Children{{"colord.icc", 1}, {"Gendisp7.icm", 2}}));
    dialog.PressOk();
    EXPECT_TRUE(window.Ended());
  });
  EXPECT_EQ(MessageIds(), (std::vector<int>{2174, 2177}));
}

// The root is taken from the profile itself: nothing in the tree is selected, yet both copies of a
// display profile land under Display.
TEST_F(FolderDialogTest, AddsADisplayProfileInItsSortedPlaceAndSavesOnYes) {
  CopyProfile("Gendisp7.icm", "Mdisp.icm");
  CopyProfile("Gendisp7.icm", "Adisp.icm");
  messages_.answers = {Answer::kYes, Answer::kNo};
  Run([&](DialogDriver& dialog) {
    const dialogs::Dialog& window = dialog.Window();
    Add(dialog, "Mdisp.icm");
    // "M" sorts above "G" in the descending order, so the new profile takes number 1 and the
    // registered one is renumbered to 2. Adisp.icm below goes last and renumbers nobody.
    EXPECT_EQ(ChildrenOf(window, "Display"), (Children{{"Mdisp.icm", 1}, {"Gendisp7.icm", 2}}));
    // An add uses up the choice, and the button stays off until a file is chosen again, as Add
    // does each time.
    EXPECT_FALSE(window.Enabled(kAddToButton));
    Add(dialog, "Adisp.icm");
    EXPECT_EQ(ChildrenOf(window, "Display"),
              (Children{{"Mdisp.icm", 1}, {"Gendisp7.icm", 2}, {"Adisp.icm", 3}}));
    EXPECT_EQ(ChildrenOf(window, "Input"), (Children{{"Hpsjtw.icm", 1}}));
    dialog.PressOk();
  });
  // An ASSERT, because the next line indexes the first message.
  ASSERT_EQ(MessageIds(), (std::vector<int>{2174, 2177}));
  EXPECT_EQ(messages_.messages[0].icon, platform::Icon::kQuestion);
  EXPECT_EQ(SavedNames(kDisplayKind),
            (std::vector<std::string>{"Mdisp.icm", "Gendisp7.icm", "Adisp.icm"}));
  EXPECT_EQ(SavedNames(kInputKind), std::vector<std::string>{"Hpsjtw.icm"});
  // A fresh object loaded from disk shows what was really written, not what the dialog held in
  // memory.
  colour_system::SystemProfileConfig config(Config());
  ASSERT_EQ(config.Load(), colour_system::kOk);
  EXPECT_EQ(config.GetPath(kDisplayKind, 0), InColour("Mdisp.icm"));
  // The description comes from inside the profile: Mdisp.icm is a copy of Gendisp7.icm and carries
  // its text.
  EXPECT_EQ(config.GetDescription(kDisplayKind, 0), "Tintara display device profile");
}

// One answer to the replace question 2172 and the messages that must follow from it, in order.
struct TwiceCase {
  Answer replace;
  std::vector<int> messages;  // asked in all, Finish's 2174 answered No
};

class AddTwiceTest : public FolderDialogTest, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(AddTwiceTest, TheConfigurationDecidesThroughItsQuestion) {
  const TwiceCase c = GetParam();
  // Three answers cover the longer case; the resize trims them to the number of questions. After
  // Yes the two Nos go to 2174 and 2177, after No the single one left goes to 2177.
  messages_.answers = {c.replace, Answer::kNo, Answer::kNo};
  messages_.answers.resize(c.messages.size());
  const std::string before = Bytes(Config());
  Run([&](DialogDriver& dialog) {
    const dialogs::Dialog& window = dialog.Window();
    // Replaced or kept, the tree shows the same name with the same number. Only the handle tells
    // them apart: a replacement removes the old item and inserts a new one, while a refusal keeps
    // the old handle.
    const int old = HandleOf(window, "Gendisp7.icm");
    Add(dialog, "Gendisp7.icm");
    EXPECT_EQ(ChildrenOf(window, "Display"), (Children{{"Gendisp7.icm", 1}}));
    EXPECT_EQ(HandleOf(window, "Gendisp7.icm") != old, c.replace == Answer::kYes);
    dialog.PressOk();
  });
  EXPECT_EQ(MessageIds(), c.messages);
  EXPECT_EQ(messages_.messages[0].icon, platform::Icon::kQuestion);
  // Unchanged in both cases, since even after a replacement the save question is answered No.
  EXPECT_EQ(Bytes(Config()), before);
}

// Yes counts as a change, so Finish asks 2174 before 2177. No leaves nothing to save, and 2177
// comes at once.
INSTANTIATE_TEST_SUITE_P(Answers, AddTwiceTest,
                         ::testing::Values(TwiceCase{Answer::kYes, {2172, 2174, 2177}},
                                           TwiceCase{Answer::kNo, {2172, 2177}}));

TEST_F(FolderDialogTest, DeletingTheSecondOfThreeInputProfiles) {
  // Replaces the fixture's configuration. The copies are registered as A, B, C but shown as C, B,
  // A, so the middle one is number 2 either way.
  WriteConfig({{kInputKind, CopyProfile("Hpsjtw.icm", "A.icm")},
               {kInputKind, CopyProfile("Hpsjtw.icm", "B.icm")},
               {kInputKind, CopyProfile("Hpsjtw.icm", "C.icm")},
               {kDisplayKind, InColour("Gendisp7.icm")}});
  messages_.answers = {Answer::kYes, Answer::kNo};
  Run([&](DialogDriver& dialog) {
    const dialogs::Dialog& window = dialog.Window();
    EXPECT_EQ(ChildrenOf(window, "Input"), (Children{{"C.icm", 1}, {"B.icm", 2}, {"A.icm", 3}}));
    // A root is no profile: Delete is enabled but removes nothing.
    dialog.ChooseTreeItem(kProfileTree, HandleOf(window, "Input"));
    // With the root selected the click must leave all three children in place.
    dialog.Click(kDeleteButton);
    EXPECT_EQ(ChildrenOf(window, "Input").size(), 3u);
    dialog.ChooseTreeItem(kProfileTree, HandleOf(window, "B.icm"));
    EXPECT_TRUE(window.Enabled(kDeleteButton));
    dialog.Click(kDeleteButton);
    // A.icm moves up from 3 to 2: the numbers stay without gaps, because they give the profile's
    // place within its kind.
    EXPECT_EQ(ChildrenOf(window, "Input"), (Children{{"C.icm", 1}, {"A.icm", 2}}));
    // Deleting clears the selection, so a second click cannot remove a neighbour.
    EXPECT_FALSE(window.Enabled(kDeleteButton));
    dialog.PressOk();
  });
  EXPECT_EQ(MessageIds(), (std::vector<int>{2174, 2177}));
  EXPECT_EQ(SavedNames(kInputKind), (std::vector<std::string>{"C.icm", "A.icm"}));
  EXPECT_EQ(SavedNames(kDisplayKind), std::vector<std::string>{"Gendisp7.icm"});
}

// The messages are those of the refusal alone; the test adds Finish's 2177. An empty list means
// the file is refused without a word, and 0 stands for a message known by its text instead of a
// number.
struct RefusedCase {
  const char* name;
  std::function<void(const std::string& colourFolder)> make;  // the file(s) to list
  const char* chosen;                                         // the file chosen in the list
  const char* typed;  // then typed over its name, or nullptr
  std::vector<int> messages;
};

class RefusedTest : public FolderDialogTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedTest, AddsNothing) {
  const RefusedCase& c = GetParam();
  // The files are made before the dialog opens, because the list is filled at that point and the
  // chosen name must be in it.
  c.make(ColourFolder());
  messages_.answers = {Answer::kNo};
  const std::string before = Bytes(Config());
  Run([&](DialogDriver& dialog) {
    const dialogs::Dialog& window = dialog.Window();
    dialog.Choose(kFileList, IndexOf(window, kFileList, c.chosen));
    // Typing comes after choosing, since a choice would overwrite the typed name.
    if (c.typed != nullptr) dialog.Type(kFileNameField, c.typed);
    dialog.Click(kAddToButton);
    // One child under each root is the fixture's state, so a profile added under any of them would
    // show.
    for (const char* root : {"Input", "Display", "Output"})
      EXPECT_EQ(ChildrenOf(window, root).size(), 1u) << root;
    dialog.PressOk();
  });
  std::vector<int> expected = c.messages;
  expected.push_back(2177);  // Finish asks no save question: nothing changed
  EXPECT_EQ(MessageIds(), expected);
  // Id 0 identifies no particular message, so here the text has to be compared as well.
  if (c.messages == std::vector<int>{0}) {
    EXPECT_NE(messages_.messages[0].text.find("grey.icm cannot serve as a display profile: its "
                                              "colour space is GRAY, not RGB."),
              std::string::npos)
        << messages_.messages[0].text;
  }
  EXPECT_EQ(Bytes(Config()), before);
}

// 26 letters, 7 digits and ".icm" make 37 characters; the first 31 end in "01234". Defined ahead
// of the cases and kept for the whole run, so the pointer from c_str() stored in one of them stays
// valid.
const std::string kLongName = "abcdefghijklmnopqrstuvwxyz0123456.icm";

// Each case's name becomes part of its test's name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedTest,
    ::testing::Values(
        RefusedCase{"NotAProfile",
                    [](const std::string& folder) {
                      // These 20 bytes are less than the 128-byte header of a profile.
                      test_support::WriteText(folder + "/junk.icm", "not a profile at all");
                    },
                    "junk.icm",
                    nullptr,
                    {2170}},
        RefusedCase{"CutShort",
                    [](const std::string& folder) {
                      fs::copy_file(folder + "/Gendisp7.icm", folder + "/cut.icm");
                      // The header survives the cut and still reads like that of a whole profile,
                      // so looking at the header's class and colour space alone would not catch
                      // this one.
                      fs::resize_file(folder + "/cut.icm", 300);
                    },
                    "cut.icm",
                    nullptr,
                    {2170}},
        RefusedCase{"Missing", [](const std::string&) {}, "Hpsjtw.icm", "gone.icm", {2166}},
        // Cut to 31 characters the name would open another file; it is refused whole.
        RefusedCase{"NameTooLong",
                    [](const std::string& folder) {
                      fs::copy_file(folder + "/Gendisp7.icm", folder + "/" + kLongName);
                      // This shorter file is a valid profile too, so opening a shortened name
                      // would succeed and add a child instead of failing.
                      fs::copy_file(folder + "/Gendisp7.icm",
                                    folder + "/" + kLongName.substr(0, 31));
                    },
                    kLongName.c_str(),
                    nullptr,
                    {2166}},
        RefusedCase{"RgbPrinter",
                    [](const std::string& folder) {
                      fs::copy_file(folder + "/Jpnl34m7.icm", folder + "/rgb.icm");
                      // Bytes 16 to 19 of the header hold the colour space, padded with a space to
                      // four characters. The class stays that of a printer, so it is the pair of
                      // class and colour space that gets refused.
                      Patch(folder + "/rgb.icm", 16, "RGB ");
                    },
                    "rgb.icm",
                    nullptr,
                    {}},
        RefusedCase{"AbstractClass",
                    [](const std::string& folder) {
                      fs::copy_file(folder + "/Gendisp7.icm", folder + "/abst.icm");
                      // Bytes 12 to 15 of the header hold the profile's class; an abstract profile
                      // belongs under none of the three roots.
                      Patch(folder + "/abst.icm", 12, "abst");
                    },
                    "abst.icm",
                    nullptr,
                    {}},
        // Of a registered class, but no table could be built from it: refused with the reason.
        RefusedCase{"GreyDisplay",
                    [](const std::string& folder) {
                      fs::copy_file(folder + "/Gendisp7.icm", folder + "/grey.icm");
                      // Same field as in the printer case, but a display profile is refused with
                      // an explanation, not silently.
                      Patch(folder + "/grey.icm", 16, "GRAY");
                    },
                    "grey.icm",
                    nullptr,
                    {0}},
        RefusedCase{"NoDescription",
                    [](const std::string& folder) {
                      fs::copy_file(folder + "/Gendisp7.icm", folder + "/nodesc.icm");
                      // Everything else in the copy is intact, so the missing description alone
                      // causes the refusal.
                      DropDescription(folder + "/nodesc.icm");
                    },
                    "nodesc.icm",
                    nullptr,
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderDialogTest, FinishWithoutChangesAsksOnlyWhereToGo) {
  const std::string before = Bytes(Config());
  // Yes to 2177 opens the start page; the second Yes confirms leaving it.
  messages_.answers = {Answer::kYes, Answer::kYes};
  // Queued directly and not through Run, because the start page needs its script before RunPage
  // begins: both pages run within that one call.
  dialogs_.Expect(kProfileFolderDialog, [](DialogDriver& dialog) {
    dialog.Choose(kFileList, 0);
    // Finish is off when the dialog opens; choosing a file is enough to turn it on, without adding
    // anything.
    EXPECT_TRUE(dialog.Window().Enabled(dialogs::kIdOk));
    dialog.PressOk();
  });
  dialogs_.Expect(kStartPage, [](DialogDriver& page) { page.PressCancel(); });
  dialogs::RunPage(kProfileFolderDialog);
  EXPECT_EQ(MessageIds(), (std::vector<int>{2177, 2150}));
  // The start page opens after the folder dialog.
  EXPECT_EQ(dialogs_.opened, (std::vector<int>{kProfileFolderDialog, kStartPage}));
  EXPECT_EQ(Bytes(Config()), before);
}

TEST_F(FolderDialogTest, AnUnreadableConfigurationLeavesTheTreeEmpty) {
  fs::remove(Config());
  // A folder in the file's place means the path exists but cannot be read as a configuration,
  // which is a different case from a missing file.
  fs::create_directory(Config());
  messages_.answers = {Answer::kYes};
  Run([](DialogDriver& dialog) {
    // Not even the three roots are shown, so there is nowhere to put a profile, and choosing a
    // file leaves the Add button off.
    EXPECT_TRUE(dialog.Window().Control(kProfileTree)->treeItems.empty());
    dialog.Choose(kFileList, 0);
    EXPECT_FALSE(dialog.Window().Enabled(kAddToButton));
    dialog.PressCancel();
  });
  // 2168 reports the failed load; 2150 is the usual question on Cancel.
  EXPECT_EQ(MessageIds(), (std::vector<int>{2168, 2150}));
}

TEST_F(FolderDialogTest, MovesBetweenFoldersAndPlaces) {
  // "deeper" must stay out of the first listing because it is two levels down, and ".hidden"
  // because of its dot.
  fs::create_directories(ColourFolder() + "/sub/deeper");
  fs::create_directories(ColourFolder() + "/.hidden");
  CopyProfile("Gendisp7.icm", "sub/Inner.icm");
  messages_.answers = {Answer::kYes};
  Run([&](DialogDriver& dialog) {
    const dialogs::Dialog& window = dialog.Window();
    // The chain down to the colour folder, indented, then its visible folders.
    const auto& folders = window.Control(kFolderList)->items;
    // The selected index equals the folder's depth, and each level is indented by two spaces. For
    // a folder /a/color the index would be 2 and the entry "color" behind four spaces, with its
    // subfolders at index 3 behind six.
    const int here = window.Selection(kFolderList);
    ASSERT_GE(here, 0);
    EXPECT_EQ(folders[static_cast<std::size_t>(here)],
              std::string(2 * static_cast<std::size_t>(here), ' ') + "color");
    // Entries 0 to here are the chain and one more is "sub", which makes here + 2; a listed
    // ".hidden" or "deeper" would raise the count.
    ASSERT_EQ(static_cast<int>(folders.size()), here + 2);
    EXPECT_EQ(folders.back(), std::string(2 * static_cast<std::size_t>(here + 1), ' ') + "sub");
    // Choosing a folder (a click, an arrow key) only selects it; opening it lists it.
    dialog.Choose(kFolderList, here + 1);
    EXPECT_EQ(window.Text(kFolderText), fs::path(ColourFolder()).lexically_normal().string());
    EXPECT_EQ(window.Selection(kFolderList), here + 1);
    dialog.Activate(kFolderList, here + 1);
    EXPECT_EQ(window.Text(kFolderText), InColour("sub"));
    EXPECT_EQ(window.Control(kFileList)->items, std::vector<std::string>{"Inner.icm"});
    // Up again through the chain, then to "/" through the drive box.
    dialog.Activate(kFolderList, here);
    // The list for "sub" starts with the same ancestors, so the index taken at the beginning still
    // names the colour folder.
    EXPECT_EQ(window.Text(kFolderText), fs::path(ColourFolder()).lexically_normal().string());
    dialog.Choose(kDriveBox, 0);
    EXPECT_EQ(window.Text(kFolderText), "/");
    // At the root the chain is "/" alone, followed by its visible folders.
    EXPECT_EQ(window.Control(kFolderList)->items.front(), "/");
    dialog.PressCancel();
  });
}

}  // namespace
}  // namespace select_test

namespace select_test {
namespace {

// A save that fails part way leaves "ColorSys.ccs" as it was, says so, and keeps the dialog
// open with the changes, so that the user can try again or leave.
TEST_F(FolderDialogTest, AFailedSaveLeavesTheOldFileAndTheDialogOpen) {
  CopyProfile("Gendisp7.icm", "Mdisp.icm");
  const std::string before = Bytes(Config());
  // The first Yes agrees to save, the last one to leave through Cancel.
  messages_.answers = {Answer::kYes, Answer::kYes};
  Run([&](DialogDriver& dialog) {
    Add(dialog, "Mdisp.icm");
    // Armed only around Finish, so that adding the profile is not affected, and reset at once,
    // before anything else writes.
    platform::FileFaults::FailWriteAfter(100);
    dialog.PressOk();
    platform::FileFaults::Reset();
    EXPECT_FALSE(dialog.Window().Ended());
    // The added profile is still in the tree, so pressing Finish again would have something to
    // save.
    EXPECT_EQ(ChildrenOf(dialog.Window(), "Display").size(), 2u);
    dialog.PressCancel();
  });
  // A failed save stops Finish before its question 2177; the notice takes that place. 2150 comes
  // from the Cancel afterwards.
  ASSERT_EQ(MessageIds(), (std::vector<int>{2174, 0, 2150}));
  EXPECT_EQ(messages_.messages[1].text, "Tintara could not save " + DefaultPath("ColorSys.ccs") +
                                            "; the registered profiles are as they were.");
  EXPECT_EQ(Bytes(Config()), before);
  // The names given are the files that may be there, so anything else left in the folder by the
  // broken save, such as a half-written copy, would be reported.
  EXPECT_EQ(
      test_support::StrayFiles(ColourFolder(), {"ColorSys.ccs", "DisPreview.REF", "Hpsjtw.icm",
                                                "Gendisp7.icm", "Jpnl34m7.icm", "itd.org",
                                                "dto.org", "otd.org", "Mdisp.icm", "ColorSys.lck"}),
      std::vector<std::string>{});
}

}  // namespace
}  // namespace select_test
