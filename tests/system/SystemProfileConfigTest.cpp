// The registered profiles of "ColorSys.ccs": its byte layout, the list operations, the
// placement of new entries, the check of the listed files and the default configuration.
// Expected file bytes are laid out by hand from the record layout (SystemFiles.h).

#include "system/SystemProfileConfig.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"
#include "resources/StringTable.h"
#include "support/ScratchFolder.h"
#include "support/WriteFaults.h"
#include "system/SystemFiles.h"

namespace {

namespace fs = std::filesystem;
using colour_system::MakeProfileEntry;
using colour_system::ProfileEntry;
using colour_system::SystemProfileConfig;
using platform::Answer;
using platform::Buttons;
using platform::Icon;
using namespace system_test;

constexpr int kInput = colour_system::kInputKind;
constexpr int kDisplay = colour_system::kDisplayKind;
constexpr int kOutput = colour_system::kOutputKind;

// The result of MakeProfileEntry is dereferenced without a check, so a path given here must fit
// its field: 255 bytes at most. The default description "d" and date "t" are what later
// expectations find in records added this way.
ProfileEntry Entry(const std::string& path, const std::string& description = "d",
                   const std::string& date = "t") {
  return *MakeProfileEntry(path, description, date);
}

// Each test gets its own scratch folder, and config_ names a file in it that does not exist yet: a
// test that needs a file on disk writes it first or lets Load create it. Questions and messages go
// to frontEnd_, which records them and answers from its queue, so no test waits for a user. A test
// compares the lists in memory, the bytes on disk and the recorded messages, since a mistake may
// show in just one of them.
class SystemProfileConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pattern = test_support::MakeScratchFolder("tintara-system");
    // A fatal failure here skips the test body but not TearDown. root_ is set after the check, so
    // TearDown then works on an empty path and removes nothing.
    ASSERT_FALSE(pattern.empty());
    root_ = pattern;
    config_ = root_ + "/ColorSys.ccs";
  }
  void TearDown() override {
    // The faults are set through static calls and outlast the object that met them. Resetting them
    // here keeps a test that stopped early at an ASSERT from passing its fault on to the next
    // test.
    platform::MemoryFaults::Reset();
    fs::remove_all(root_);
  }

  // Adds by the placement mode and expects success with a new entry.
  static int Add(SystemProfileConfig& config, const std::string& path, int kind, int mode) {
    // Both start at values a successful add must overwrite. If AddEntry left position alone, the
    // caller would get -7, which matches no expected place.
    int position = -7;
    bool replaced = true;
    EXPECT_EQ(config.AddEntry(Entry(path), position, replaced, kind, mode), colour_system::kOk);
    EXPECT_FALSE(replaced);
    return position;
  }

  // Reads the names back in list order through the public getters, so one comparison checks the
  // order, the number of entries and the cutting of the path down to its last part.
  static std::vector<std::string> Names(const SystemProfileConfig& config, int kind) {
    std::vector<std::string> names;
    for (int i = 0; i < config.Count(kind); ++i) names.push_back(config.GetName(kind, i));
    return names;
  }

  std::string root_;
  std::string config_;
  platform::RecordingFrontEnd frontEnd_;
  // Must stay declared after frontEnd_: members are built in order and destroyed in reverse, so
  // the front end exists for as long as scoped_ refers to it.
  platform::ScopedFrontEnd scoped_{frontEnd_};
};

// By name, the new entry goes before the first listed name that is not greater than its own, or at
// the end if there is none. With C.icm, A.icm listed, B.icm passes C and stops at A, which gives
// 1; 0.icm passes both and gives 2. The head and end modes ignore the names.
TEST_F(SystemProfileConfigTest, PlacementModesPutTheEntryWhereTheyShould) {
  struct Case {
    const char* path;
    int mode;
    int position;
    std::vector<std::string> names;
  };
  // The list starts as C.icm, A.icm (descending), one folder written with each separator.
  const Case cases[] = {
      {"/p/B.icm", colour_system::kPlaceByName, 1, {"C.icm", "B.icm", "A.icm"}},
      {"/p/Z.icm", colour_system::kPlaceByName, 0, {"Z.icm", "C.icm", "A.icm"}},
      {"/p/0.icm", colour_system::kPlaceByName, 2, {"C.icm", "A.icm", "0.icm"}},
      // An equal name is not greater: the new entry goes before it.
      {"/q/A.icm", colour_system::kPlaceByName, 1, {"C.icm", "A.icm", "A.icm"}},
      // Byte-wise: every upper-case letter sorts before "a".
      {"/p/a.icm", colour_system::kPlaceByName, 0, {"a.icm", "C.icm", "A.icm"}},
      // A path without a separator is all name.
      {"B.icm", colour_system::kPlaceByName, 1, {"C.icm", "B.icm", "A.icm"}},
      {"/p/Z.icm", colour_system::kPlaceAtHead, 0, {"Z.icm", "C.icm", "A.icm"}},
      {"/p/Z.icm", colour_system::kPlaceAtEnd, 2, {"C.icm", "A.icm", "Z.icm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " mode " + std::to_string(c.mode));
    SystemProfileConfig config(config_);
    // A goes into an empty list at 0. C is greater, so it also lands at 0 and pushes A to 1, which
    // gives the starting order every case counts from.
    EXPECT_EQ(Add(config, "/p/A.icm", kInput, colour_system::kPlaceByName), 0);
    EXPECT_EQ(Add(config, "C:\\p\\C.icm", kInput, colour_system::kPlaceByName), 0);
    if (c.mode == colour_system::kPlaceByName) {
      // Asked before the add, while the list still has two entries: FindPlace must name the same
      // position that AddEntry then uses.
      EXPECT_EQ(config.FindPlace(kInput, c.path), c.position);
    }
    EXPECT_EQ(Add(config, c.path, kInput, c.mode), c.position);
    EXPECT_EQ(Names(config, kInput), c.names);
    EXPECT_EQ(config.Count(kInput), 3);
    EXPECT_EQ(config.Count(kDisplay), 0);
    // The path is kept as it was given; the name used for sorting is taken from it and does not
    // replace it.
    EXPECT_EQ(config.GetPath(kInput, c.position), c.path);
    // Adding does not mark the configuration; its callers do.
    EXPECT_FALSE(config.IsModified());
  }
  // /q/A.icm shares its name with a listed entry but not its path, and still no question came up:
  // a duplicate is judged by the whole path.
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(SystemProfileConfigTest, AddingAListedPathAsksBeforeReplacing) {
  SystemProfileConfig config(config_);
  Add(config, "/p/C.icm", kOutput, colour_system::kPlaceAtEnd);
  Add(config, "/p/A.icm", kOutput, colour_system::kPlaceAtEnd);

  frontEnd_.answers = {Answer::kNo};
  // Preset to values that a declined replacement must change, so the -1 and false below are known
  // to come from AddEntry.
  int position = 5;
  bool replaced = true;
  EXPECT_EQ(config.AddEntry(Entry("/p/A.icm", "new"), position, replaced, kOutput,
                            colour_system::kPlaceAtHead),
            colour_system::kOk);
  EXPECT_EQ(position, -1);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(Names(config, kOutput), (std::vector<std::string>{"C.icm", "A.icm"}));
  // The description tells the two entries apart, as their paths are equal: "d" is the old one and
  // "new" the one that was offered.
  EXPECT_EQ(config.GetDescription(kOutput, 1), "d");
  EXPECT_FALSE(config.IsModified());
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, resources::kReplaceItemQuestion);
  EXPECT_EQ(frontEnd_.messages[0].text,
            "This item exists in Tintara, perhaps it has been changed a little. If you are "
            "sure to replace the old one, select \"Yes\".");
  EXPECT_EQ(frontEnd_.messages[0].icon, Icon::kQuestion);
  EXPECT_EQ(frontEnd_.messages[0].buttons, Buttons::kYesNo);

  // Yes: the old entry goes, the new one is placed in the list without it.
  frontEnd_.answers = {Answer::kYes};
  EXPECT_EQ(config.AddEntry(Entry("/p/A.icm", "new"), position, replaced, kOutput,
                            colour_system::kPlaceAtHead),
            colour_system::kOk);
  // The old A.icm was at 1. With it removed the list is just C.icm, and the head mode puts the new
  // entry at 0 before it.
  EXPECT_EQ(position, 0);
  EXPECT_TRUE(replaced);
  EXPECT_EQ(Names(config, kOutput), (std::vector<std::string>{"A.icm", "C.icm"}));
  EXPECT_EQ(config.GetDescription(kOutput, 0), "new");
  EXPECT_TRUE(config.IsModified());  // the removal marks it
  // Paths compare exactly: another case is another entry.
  frontEnd_.answers.clear();
  // The answer queue is empty now, so a question here would find no answer. The count of two
  // messages below stands for the two questions already asked.
  EXPECT_EQ(Add(config, "/p/a.icm", kOutput, colour_system::kPlaceAtEnd), 2);
  EXPECT_EQ(frontEnd_.messages.size(), 2u);
  EXPECT_EQ(frontEnd_.unexpected, 0);
}

// AddEntry checks kind and mode first, then looks for a duplicate, and needs memory for the new
// entry after that. Each failure has its own code, gives position -1 and leaves the list at one
// entry.
TEST_F(SystemProfileConfigTest, AddEntryFailuresLoseNothing) {
  SystemProfileConfig config(config_);
  Add(config, "/p/A.icm", kInput, colour_system::kPlaceAtEnd);
  int position = 3;
  bool replaced = true;
  // A bad kind or mode is refused before the replace question, so the listed entry stays.
  EXPECT_EQ(config.AddEntry(Entry("/p/A.icm"), position, replaced, 4, 1), colour_system::kBadKind);
  EXPECT_EQ(config.AddEntry(Entry("/p/A.icm"), position, replaced, 0, 1), colour_system::kBadKind);
  EXPECT_EQ(config.AddEntry(Entry("/p/A.icm"), position, replaced, kInput, 4),
            colour_system::kBadPlacement);
  EXPECT_EQ(config.AddEntry(Entry("/p/A.icm"), position, replaced, kInput, 0),
            colour_system::kBadPlacement);
  EXPECT_EQ(position, -1);
  EXPECT_FALSE(replaced);
  EXPECT_TRUE(frontEnd_.messages.empty());
  EXPECT_EQ(config.Count(kInput), 1);

  // Makes the next allocation fail. /p/B.icm is not listed, so no question comes first and the one
  // recorded message is the memory error.
  platform::MemoryFaults::FailAllocation(1);
  EXPECT_EQ(config.AddEntry(Entry("/p/B.icm"), position, replaced, kInput, 1),
            colour_system::kNoMemory);
  EXPECT_EQ(position, -1);
  ASSERT_EQ(frontEnd_.messages.size(), 1u);
  EXPECT_EQ(frontEnd_.messages[0].id, resources::kMemoryError);
  EXPECT_EQ(frontEnd_.messages[0].text,
            "\"Memory error\" occur while Tintara is going on. It must be stopped.");
  EXPECT_EQ(frontEnd_.messages[0].icon, Icon::kExclamation);
  EXPECT_EQ(config.Count(kInput), 1);
}

// Getters answer a bad kind or position with null or an empty text, searches and inserts with a
// code, and RemoveAt with success and no change. Callers rely on these differences, so a change to
// one of them is a change of behaviour.
TEST_F(SystemProfileConfigTest, ListOperationsAndTheirCodes) {
  SystemProfileConfig config(config_);
  Add(config, "C:\\Profiles\\Scan.icm", kDisplay, colour_system::kPlaceAtEnd);
  Add(config, "/usr/x/Mon.icm", kDisplay, colour_system::kPlaceAtEnd);
  EXPECT_EQ(config.GetName(kDisplay, 0), "Scan.icm");
  EXPECT_EQ(config.GetName(kDisplay, 1), "Mon.icm");
  EXPECT_EQ(config.GetDescription(kDisplay, 1), "d");
  EXPECT_EQ(config.GetDate(kDisplay, 1), "t");
  // One past the end, a negative position, position 0 of an empty list, and an unknown kind. A
  // structured getter and the four text getters must agree on all of them.
  const std::pair<int, int> outside[] = {{kDisplay, 2}, {kDisplay, -1}, {kInput, 0}, {9, 0}};
  for (const auto& [kind, position] : outside) {
    EXPECT_EQ(config.GetEntry(kind, position), nullptr);
    EXPECT_EQ(config.GetName(kind, position), "");
    EXPECT_EQ(config.GetPath(kind, position), "");
    EXPECT_EQ(config.GetDescription(kind, position), "");
    EXPECT_EQ(config.GetDate(kind, position), "");
  }
  // A bad kind counts as an empty list, not as an error code, so a loop up to Count does nothing
  // for it.
  EXPECT_EQ(config.Count(0), 0);
  EXPECT_EQ(config.FindByPath(kDisplay, "/usr/x/Mon.icm"), 1);
  // The comparison is by exact case, although Check later finds a file whose name is written in
  // another case. An entry missing from a valid list gives kNoEntry; a kind that does not exist
  // gives kBadKind.
  EXPECT_EQ(config.FindByPath(kDisplay, "/usr/x/mon.icm"), colour_system::kNoEntry);
  EXPECT_EQ(config.FindByPath(kInput, "/usr/x/Mon.icm"), colour_system::kNoEntry);
  EXPECT_EQ(config.FindByPath(4, "/usr/x/Mon.icm"), colour_system::kBadKind);

  // Two entries are listed, so positions 0 to 2 are open to an insert and 3 is one too far. The
  // same position 3 is accepted further down, once a third entry has made it the end of the list.
  EXPECT_EQ(config.InsertAt(SystemProfileConfig::NewEntry(Entry("/m.icm")), kDisplay, 3),
            colour_system::kNoEntry);
  EXPECT_EQ(config.InsertAt(SystemProfileConfig::NewEntry(Entry("/m.icm")), kDisplay, -1),
            colour_system::kNoEntry);
  EXPECT_EQ(config.InsertAt(SystemProfileConfig::NewEntry(Entry("/m.icm")), 0, 0),
            colour_system::kBadKind);
  EXPECT_EQ(config.InsertAt(SystemProfileConfig::NewEntry(Entry("/m.icm")), kDisplay, 1),
            colour_system::kOk);
  EXPECT_EQ(config.InsertAt(SystemProfileConfig::NewEntry(Entry("/e.icm")), kDisplay, 3),
            colour_system::kOk);
  EXPECT_EQ(Names(config, kDisplay),
            (std::vector<std::string>{"Scan.icm", "m.icm", "Mon.icm", "e.icm"}));
  // Inserting, like adding, leaves the mark alone; the caller sets it. Removing does set it, as
  // the next steps show.
  EXPECT_FALSE(config.IsModified());

  // Outside the list nothing happens.
  EXPECT_EQ(config.RemoveAt(kDisplay, 4), colour_system::kOk);
  EXPECT_EQ(config.RemoveAt(kInput, 0), colour_system::kOk);
  EXPECT_FALSE(config.IsModified());
  // Later positions shift down after each removal. From Scan, m, Mon, e: removing 1 leaves Scan,
  // Mon, e; removing 2 leaves Scan, Mon; removing 0 leaves Mon.
  EXPECT_EQ(config.RemoveAt(kDisplay, 1), colour_system::kOk);
  EXPECT_TRUE(config.IsModified());
  EXPECT_EQ(config.RemoveAt(kDisplay, 2), colour_system::kOk);
  EXPECT_EQ(config.RemoveAt(kDisplay, 0), colour_system::kOk);
  EXPECT_EQ(Names(config, kDisplay), (std::vector<std::string>{"Mon.icm"}));
  config.SetModified(false);
  EXPECT_FALSE(config.IsModified());
}

// A path that is too long is refused, because a shortened one would name a different file. The
// description and the date are for reading, so they are cut to fit. This needs no folder or front
// end and does without the fixture.
TEST(ProfileEntryTest, TextsThatDoNotFitAreCutOrRefused) {
  const std::string longest(255, 'p');
  // 255 characters and the terminator fill the 256 bytes of the path field exactly; one more
  // character is refused.
  EXPECT_EQ(MakeProfileEntry(longest, "", "")->Path(), longest);
  EXPECT_FALSE(MakeProfileEntry(longest + "p", "", "").has_value());
  const std::string description(70, 'x');
  const ProfileEntry entry = *MakeProfileEntry("/a", description, std::string(40, '9'));
  // The 64-byte field keeps 63 of the 70 characters and a terminator, and the 32-byte date keeps
  // 31 of 40. The zero at index 63 shows that the cut text is still terminated.
  EXPECT_EQ(entry.Description(), description.substr(0, 63));
  EXPECT_EQ(entry.Date(), std::string(31, '9'));
  EXPECT_EQ(entry.description[63], '\0');
  EXPECT_EQ(entry.path[2], '\0');
}

TEST_F(SystemProfileConfigTest, SaveWritesTheExactLayoutAndLoadReadsItBack) {
  // Save needs the file to exist, and Load accepts one of zero bytes as three empty lists.
  WriteBytes(config_, {});
  SystemProfileConfig config(config_);
  ASSERT_EQ(config.Load(), colour_system::kOk);
  Add(config, "/c/in.icm", kInput, colour_system::kPlaceAtEnd);
  Add(config, "/c/out1.icm", kOutput, colour_system::kPlaceAtEnd);
  // Add would fill in the default texts, so this entry goes through AddEntry directly to give the
  // last record a description and date of its own.
  int position;
  bool replaced;
  ASSERT_EQ(config.AddEntry(Entry("/c/out2.icm", "Printer two", kDateText), position, replaced,
                            kOutput, colour_system::kPlaceAtEnd),
            colour_system::kOk);
  // Adding has not marked the configuration, so it is marked by hand; otherwise the check after
  // Save that the mark is gone would prove nothing.
  config.SetModified(true);
  ASSERT_EQ(config.Save(), colour_system::kOk);
  EXPECT_FALSE(config.IsModified());

  // The lists stand in the order input, display, output, each as a four-byte count followed by its
  // records. An empty list is still written as a zero count; without it the output count would be
  // read as the display count.
  const Bytes expected = U32(1) + Record("/c/in.icm", "d", "t") + U32(0) + U32(2) +
                         Record("/c/out1.icm", "d", "t") +
                         Record("/c/out2.icm", "Printer two", kDateText);
  // Three counts take 12 bytes. A record takes 352: 256 for the path, 64 for the description and
  // 32 for the date. That makes 1068 bytes in all.
  ASSERT_EQ(expected.size(), 12u + 3 * 352);
  EXPECT_EQ(ReadBytes(config_), expected);

  SystemProfileConfig again(config_);
  // Marked beforehand to show that Load clears the mark: after it, memory and file agree.
  again.SetModified(true);
  ASSERT_EQ(again.Load(), colour_system::kOk);
  EXPECT_FALSE(again.IsModified());
  EXPECT_EQ(again.Count(kInput), 1);
  EXPECT_EQ(again.Count(kDisplay), 0);
  EXPECT_EQ(again.Count(kOutput), 2);
  EXPECT_EQ(again.GetPath(kOutput, 1), "/c/out2.icm");
  EXPECT_EQ(again.GetDescription(kOutput, 1), "Printer two");
  EXPECT_EQ(again.GetDate(kOutput, 1), kDateText);
  // Loading again replaces the lists rather than adding to them.
  ASSERT_EQ(again.Load(), colour_system::kOk);
  EXPECT_EQ(again.Count(kOutput), 2);
}

TEST_F(SystemProfileConfigTest, SavingAShrunkConfigurationLeavesTheOldTail) {
  const Bytes old = U32(2) + Record("/a/First.icm", "one", "1") +
                    Record("/a/Second.icm", "two", "2") + U32(0) + U32(0);
  WriteBytes(config_, old);
  SystemProfileConfig config(config_);
  ASSERT_EQ(config.Load(), colour_system::kOk);
  ASSERT_EQ(config.RemoveAt(kInput, 0), colour_system::kOk);
  ASSERT_EQ(config.Save(), colour_system::kOk);

  const Bytes content = U32(1) + Record("/a/Second.icm", "two", "2") + U32(0) + U32(0);
  Bytes expected = content;
  // The old file has 12 + 2 * 352 = 716 bytes and the new content 364, so the last 352 bytes stay
  // as they were and the length does not change. Load stops after the third list and does not
  // reach them. Code that compares whole files must allow for this tail.
  expected.insert(expected.end(), old.begin() + static_cast<long>(content.size()), old.end());
  ASSERT_EQ(expected.size(), old.size());
  EXPECT_EQ(ReadBytes(config_), expected);
}

// An entry added on a full disk, or with the process killed: every old entry, its description
// and date included, is there as before.
TEST_F(SystemProfileConfigTest, ASaveThatFailsOrIsKilledLeavesTheOldFile) {
  const Bytes old = U32(2) + Record("/a/First.icm", "one", "1998.12.14,  00:30:54") +
                    Record("/a/Second.icm", "two", "2") + U32(0) + U32(0);
  // The folder's lock file belongs to it from the first change on; it is no stray.
  WriteBytes(colour_system::ConfigLockPath(config_), {});
  // The complete new file would take 12 + 3 * 352 = 1068 bytes, and each number listed is below
  // that, so no run gets as far as a full file. The configuration is built and loaded inside the
  // callback, so each run starts from the old file and not from the state of the run before.
  test_support::ExpectPreviousKept(config_, old, {0, 4, 400, 1000}, [&] {
    SystemProfileConfig config(config_);
    ASSERT_EQ(config.Load(), colour_system::kOk);
    Add(config, "/a/New.icm", kInput, colour_system::kPlaceByName);
    config.SetModified(true);
    // A failed write is reported with the same code as a lack of memory, so a caller cannot tell
    // the two apart by it. The mark stays set, and the change can still be saved later.
    EXPECT_EQ(config.Save(), colour_system::kNoMemory);
    EXPECT_TRUE(config.IsModified());
  });
}

// Profiles inside the configuration's folder are kept relative to it, others as full paths;
// read back, every path is full, also after the folder moved.
TEST_F(SystemProfileConfigTest, ProfilesInsideTheFolderAreKeptRelativeToIt) {
  WriteBytes(config_, U32(0) + U32(0) + U32(0));
  {
    SystemProfileConfig config(config_);
    ASSERT_EQ(config.Load(), colour_system::kOk);
    Add(config, root_ + "/In.icm", kInput, colour_system::kPlaceAtEnd);
    // The stored path is resolved first: sub/../sub/Deep.icm is written as sub/Deep.icm.
    Add(config, root_ + "/sub/../sub/Deep.icm", kInput, colour_system::kPlaceAtEnd);
    Add(config, "/elsewhere/Out.icm", kInput, colour_system::kPlaceAtEnd);
    // This folder's name begins with the text of root_ but is a different folder. A plain prefix
    // comparison would wrongly shorten the path, so the match has to end at a separator.
    Add(config, root_ + "-other/Twin.icm", kOutput, colour_system::kPlaceAtEnd);
    // The configuration has not been marked as modified, and Save writes all the same. It is up to
    // the caller to decide whether a save is needed.
    ASSERT_EQ(config.Save(), colour_system::kOk);
  }
  EXPECT_EQ(ReadBytes(config_), U32(3) + Record("In.icm", "d", "t") +
                                    Record("sub/Deep.icm", "d", "t") +
                                    Record("/elsewhere/Out.icm", "d", "t") + U32(0) + U32(1) +
                                    Record(root_ + "-other/Twin.icm", "d", "t"));
  const std::string moved = root_ + "-moved";
  // The file is not rewritten after the move. Relative entries are joined to the folder of the
  // path given to the new object, so they follow it, while full paths stay as written.
  fs::rename(root_, moved);
  SystemProfileConfig config(moved + "/ColorSys.ccs");
  const colour_system::ProfileEntry* entry = nullptr;
  EXPECT_EQ(config.Load(), colour_system::kOk);
  EXPECT_EQ(config.GetPath(kInput, 0), moved + "/In.icm");
  EXPECT_EQ(config.GetPath(kInput, 1), moved + "/sub/Deep.icm");
  EXPECT_EQ(config.GetPath(kInput, 2), "/elsewhere/Out.icm");
  EXPECT_EQ(config.FindByPath(kInput, moved + "/In.icm"), 0);
  entry = config.GetEntry(kOutput, 0);
  ASSERT_NE(entry, nullptr);
  // The full path still holds the old folder name, because the profile lay outside the folder that
  // moved.
  EXPECT_EQ(entry->Path(), root_ + "-other/Twin.icm");
  // TearDown removes root_, so the folder has to go back to that name.
  fs::rename(moved, root_);
}

// Two programs change the same file from the same start: the second save applies what it
// changed to the file as the first left it, so neither change is lost. The file lists
// Y.icm, X.icm; the first removes X and adds P, the second adds Q after Y.
TEST_F(SystemProfileConfigTest, ASaveAppliesItsChangesToWhatOthersSavedMeanwhile) {
  WriteBytes(config_, U32(2) + Record("/p/Y.icm", "y", "t") + Record("/p/X.icm", "x", "t") +
                          U32(1) + Record("/p/D.icm", "d", "t") + U32(0));
  SystemProfileConfig first(config_), second(config_);
  ASSERT_EQ(first.Load(), colour_system::kOk);
  ASSERT_EQ(second.Load(), colour_system::kOk);
  // With X gone the first list is just Y, and P sorts after it at 1. The second object still holds
  // Y and X as it loaded them, so its Q goes to 2. The two positions belong to different lists,
  // which is why a save cannot simply reuse them on the merged one.
  first.RemoveAt(kInput, 1);
  EXPECT_EQ(Add(first, "/p/P.icm", kInput, colour_system::kPlaceByName), 1);
  EXPECT_EQ(Add(second, "/p/Q.icm", kInput, colour_system::kPlaceByName), 2);
  second.RemoveAt(kDisplay, 0);
  ASSERT_EQ(first.Save(), colour_system::kOk);
  EXPECT_EQ(ReadBytes(config_), U32(2) + Record("/p/Y.icm", "y", "t") + Record("/p/P.icm", "d", "t") +
                                    U32(1) + Record("/p/D.icm", "d", "t") + U32(0));
  ASSERT_EQ(second.Save(), colour_system::kOk);
  // The second save starts from Y, P as the first left it. Q goes in after Y, X does not come back
  // although the second object still listed it, and D is gone because the second object removed
  // it. Three records before and three after: the length is the same and there is no old tail.
  const Bytes merged = U32(3) + Record("/p/Y.icm", "y", "t") + Record("/p/Q.icm", "d", "t") +
                       Record("/p/P.icm", "d", "t") + U32(0) + U32(0);
  EXPECT_EQ(ReadBytes(config_), merged);
  // After the save the object holds the merged lists, including P, which it had neither loaded nor
  // added. Positions a caller remembered from before the save may therefore be out of date.
  EXPECT_EQ(second.Count(kInput), 3);
  EXPECT_EQ(second.GetName(kInput, 2), "P.icm");
  // Its next save starts from the merged file: saving again changes nothing.
  second.SetModified(true);
  ASSERT_EQ(second.Save(), colour_system::kOk);
  EXPECT_EQ(ReadBytes(config_), merged);
}

// A writer killed while it holds the lock, in the middle of writing, leaves the file whole and
// the lock free for the next one.
TEST_F(SystemProfileConfigTest, AWriterKilledWhileLockedLeavesTheFileWholeAndTheLockFree) {
  const Bytes old = U32(1) + Record("/p/A.icm", "a", "t") + U32(0) + U32(0);
  WriteBytes(config_, old);
  // The complete file would take 12 + 2 * 352 = 716 bytes, so 300 falls inside the first record.
  // The writer runs in a process of its own, since this test has to outlive it.
  EXPECT_TRUE(test_support::WriteKilledAfter(300, [&] {
    SystemProfileConfig config(config_);
    ASSERT_EQ(config.Load(), colour_system::kOk);
    Add(config, "/p/B.icm", kInput, colour_system::kPlaceAtEnd);
    config.Save();
  }));
  EXPECT_EQ(ReadBytes(config_), old);
  // Opened without O_CREAT: the lock file must be there already, left by the writer that was
  // killed.
  const int fd = ::open(colour_system::ConfigLockPath(config_).c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes a lock that is still held show as an error instead of a hang. The system drops a
  // flock when its last open descriptor goes, even if the process was killed. The descriptor is
  // closed again before the save below, which would otherwise meet this test's own lock.
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
  SystemProfileConfig config(config_);
  ASSERT_EQ(config.Load(), colour_system::kOk);
  Add(config, "/p/B.icm", kInput, colour_system::kPlaceAtEnd);
  ASSERT_EQ(config.Save(), colour_system::kOk);
  EXPECT_EQ(ReadBytes(config_), U32(2) + Record("/p/A.icm", "a", "t") +
                                    Record("/p/B.icm", "d", "t") + U32(0) + U32(0));
  // A killed process cannot clean up its temporary file. The search from position 0 matches names
  // that begin with the given text, so the configuration and its lock file stay.
  for (const std::string& stray : test_support::StrayFiles(root_, {}))
    if (stray.rfind(".ColorSys.ccs.tmp", 0) == 0) fs::remove(root_ + "/" + stray);
}

TEST_F(SystemProfileConfigTest, LoadCreatesAMissingFileAndFailsWithoutAFolder) {
  SystemProfileConfig config(config_);
  EXPECT_EQ(config.Load(), colour_system::kOk);
  EXPECT_TRUE(fs::exists(config_));
  // The file is created with no bytes at all, not with three zero counts, so a reader has to
  // accept both forms as empty.
  EXPECT_EQ(fs::file_size(config_), 0u);
  EXPECT_EQ(config.Count(kInput) + config.Count(kDisplay) + config.Count(kOutput), 0);

  SystemProfileConfig nowhere(root_ + "/missing/ColorSys.ccs");
  // Load creates a missing file but not a missing folder. The failure carries the general code
  // kNoMemory, though memory is not the cause.
  EXPECT_EQ(nowhere.Load(), colour_system::kNoMemory);
  EXPECT_EQ(nowhere.Save(), colour_system::kNoMemory);
  EXPECT_FALSE(fs::exists(root_ + "/missing"));
  // Save writes into an existing file only.
  SystemProfileConfig unsaved(root_ + "/other.ccs");
  EXPECT_EQ(unsaved.Save(), colour_system::kNoMemory);
  EXPECT_FALSE(fs::exists(root_ + "/other.ccs"));
}

// A count in the file is an upper limit, not a promise: entries are read while bytes are left. One
// byte is enough to start a record, and the part that is missing stays zero. Damaged files still
// load with kOk, so the return value does not tell a caller that entries were lost.
TEST_F(SystemProfileConfigTest, LoadStopsAtTheEndOfTheFile) {
  const Bytes one = Record("/x/One.icm", "first", "1");
  const Bytes two = Record("/x/Two.icm", "second", "2");
  // Exactly one field filled to its end, without a terminator.
  Bytes full = Record(std::string(256, 'P'), "", "");
  struct Case {
    const char* name;
    Bytes file;
    // The expected counts in file order: input, display, output.
    int counts[3];
    std::vector<std::string> inputPaths;
  };
  const Case cases[] = {
      {"counts beyond the records", U32(5) + one + two, {2, 0, 0}, {"/x/One.icm", "/x/Two.icm"}},
      // The second record is cut in its description: kept partly filled.
      {"a record cut short",
       U32(3) + one + Bytes(two.begin(), two.begin() + 260),
       {2, 0, 0},
       {"/x/One.icm", "/x/Two.icm"}},
      {"a huge count in four bytes", U32(0xFFFFFFFF), {0, 0, 0}, {}},
      // The last four bytes are all the file holds of a display record.
      {"huge counts after the records",
       U32(1) + one + U32(0x7FFFFFFF) + U32(0xFFFFFFFF),
       {1, 1, 0},
       {"/x/One.icm"}},
      {"a count cut short", Bytes{1, 0}, {0, 0, 0}, {}},
      {"the last count missing", U32(0) + U32(1) + two, {0, 1, 0}, {}},
      {"an unterminated path", U32(1) + full + U32(0) + U32(0), {1, 0, 0}, {std::string(256, 'P')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(config_, c.file);
    SystemProfileConfig config(config_);
    EXPECT_EQ(config.Load(), colour_system::kOk);
    EXPECT_EQ(config.Count(kInput), c.counts[0]);
    EXPECT_EQ(config.Count(kDisplay), c.counts[1]);
    EXPECT_EQ(config.Count(kOutput), c.counts[2]);
    for (std::size_t i = 0; i < c.inputPaths.size(); ++i) {
      EXPECT_EQ(config.GetPath(kInput, static_cast<int>(i)), c.inputPaths[i]);
    }
  }
  // The cut record keeps what the file held of it, zeros after.
  WriteBytes(config_, U32(2) + one + Bytes(two.begin(), two.begin() + 260));
  SystemProfileConfig config(config_);
  ASSERT_EQ(config.Load(), colour_system::kOk);
  EXPECT_EQ(config.GetDescription(kInput, 1), "seco");
  EXPECT_EQ(config.GetDate(kInput, 1), "");
}

TEST_F(SystemProfileConfigTest, LoadWithoutMemoryKeepsTheEntriesReadSoFar) {
  // One input entry and three display entries: a failure at the third entry leaves one of each,
  // and the output list is not reached.
  const Bytes file = U32(1) + Record("/a/In.icm", "", "") + U32(3) + Record("/a/D0.icm", "", "") +
                     Record("/a/D1.icm", "", "") + Record("/a/D2.icm", "", "") + U32(0);
  WriteBytes(config_, file);
  // The third entry is the second display entry.
  for (const bool lock : {false, true}) {
    SCOPED_TRACE(lock ? "lock" : "allocation");
    // Set before the object exists, so the constructor must not use up any of the counted calls. A
    // block can fail when it is allocated or later when it is locked, and both must end the load
    // in the same way.
    lock ? platform::MemoryFaults::FailLock(3) : platform::MemoryFaults::FailAllocation(3);
    SystemProfileConfig config(config_);
    config.SetModified(true);
    EXPECT_EQ(config.Load(), colour_system::kNoMemory);
    // The add and the save below need memory again, so the fault must not stay in force.
    platform::MemoryFaults::Reset();
    // A load that fails clears the mark too. What was left out is not a change the user made, and
    // there is nothing to ask about on closing.
    EXPECT_FALSE(config.IsModified());
    EXPECT_EQ(config.Count(kInput), 1);
    EXPECT_EQ(config.Count(kDisplay), 1);
    EXPECT_EQ(config.Count(kOutput), 0);
    EXPECT_EQ(config.GetPath(kInput, 0), "/a/In.icm");
    EXPECT_EQ(config.GetPath(kDisplay, 0), "/a/D0.icm");
    EXPECT_EQ(config.GetEntry(kDisplay, 1), nullptr);
    // The entries it could not read are not its changes: saving keeps them in the file.
    Add(config, "/a/Out.icm", kOutput, colour_system::kPlaceAtEnd);
    ASSERT_EQ(config.Save(), colour_system::kOk);
    // D1 and D2 are in the file again although this object does not hold them. A save that wrote
    // out just the lists in memory would have lost both.
    EXPECT_EQ(ReadBytes(config_), U32(1) + Record("/a/In.icm", "", "") + U32(3) +
                                      Record("/a/D0.icm", "", "") + Record("/a/D1.icm", "", "") +
                                      Record("/a/D2.icm", "", "") + U32(1) +
                                      Record("/a/Out.icm", "d", "t"));
    // The save changed the file, so it is restored for the second round.
    WriteBytes(config_, file);
  }
}

TEST_F(SystemProfileConfigTest, CheckRemovesEveryEntryThatIsNotAProfile) {
  WriteProfile(root_ + "/Good.icm", "good");
  WriteProfile(root_ + "/Upper.icm", "upper");
  // The file signature in capitals.
  Bytes upper = ReadBytes(root_ + "/Upper.icm");
  // The ICC header keeps its signature in bytes 36 to 39. Checking it first makes sure that the
  // overwrite below hits the signature and spoils nothing else.
  ASSERT_EQ(std::string(upper.begin() + 36, upper.begin() + 40), "acsp");
  std::memcpy(upper.data() + 36, "ACSP", 4);
  WriteBytes(root_ + "/Upper.icm", upper);
  // One byte too short to hold the whole signature, with the part that fits being correct. Check
  // must not accept a partial match.
  Bytes shortFile(39, 0);
  std::memcpy(shortFile.data() + 36, "acs", 3);
  WriteBytes(root_ + "/Short.icm", shortFile);
  // Only the signature matters: a header with nothing after it passes.
  Bytes bare(40, 0);
  std::memcpy(bare.data() + 36, "acsp", 4);
  WriteBytes(root_ + "/Bare.icm", bare);

  // Seven entries, of which Good.icm and the bare header pass. The five others are the signature
  // in capitals, a missing file, an empty path, the short file and a folder.
  WriteBytes(config_, U32(3) + Record(root_ + "/Good.icm", "", "") +
                          Record(root_ + "/Upper.icm", "", "") +
                          Record(root_ + "/Missing.icm", "", "") + U32(2) + Record("", "", "") +
                          Record(root_ + "\\BARE.ICM", "", "") + U32(2) +
                          Record(root_ + "/Short.icm", "", "") + Record(root_, "", ""));
  SystemProfileConfig config(config_);
  ASSERT_EQ(config.Load(), colour_system::kOk);
  config.Check();
  EXPECT_EQ(config.Count(kInput), 1);
  EXPECT_EQ(config.GetPath(kInput, 0), root_ + "/Good.icm");
  // Either separator, and the name in another case, still finds the file.
  EXPECT_EQ(config.Count(kDisplay), 1);
  // The entry keeps the path as it was written; finding the file under another spelling does not
  // correct it.
  EXPECT_EQ(config.GetPath(kDisplay, 0), root_ + "\\BARE.ICM");
  // A folder cannot be read as a profile.
  EXPECT_EQ(config.Count(kOutput), 0);
  EXPECT_TRUE(config.IsModified());
  // One message for each entry removed. Check walks the lists while removing from them, so a
  // position skipped after a removal would show here as a missing message.
  ASSERT_EQ(frontEnd_.messages.size(), 5u);
  for (const platform::Message& message : frontEnd_.messages) {
    EXPECT_EQ(message.id, resources::kNotProfileRemoved);
    EXPECT_EQ(message.text,
              "Can't open file correctly. It is not a standard ICC profile and will be deleted "
              "from Tintara.");
    EXPECT_EQ(message.icon, Icon::kInformation);
    EXPECT_EQ(message.buttons, Buttons::kOk);
  }
}

// Close puts its own question first and then goes on to the one that Release asks. A yes saves and
// clears the mark, so the second question does not follow.
TEST_F(SystemProfileConfigTest, CloseAndReleaseAskAboutUnsavedChanges) {
  const Bytes two =
      U32(2) + Record("/a/A.icm", "", "") + Record("/a/B.icm", "", "") + U32(0) + U32(0);
  const Bytes saved = U32(1) + Record("/a/B.icm", "", "") + U32(0) + U32(0);
  struct Case {
    const char* name;
    bool close;
    std::vector<Answer> answers;
    std::vector<int> questions;
    bool saves;
  };
  const Case cases[] = {
      {"close, yes", true, {Answer::kYes}, {resources::kSaveFilesQuestion}, true},
      // No to the first question leaves the changes for the second.
      {"close, no, yes",
       true,
       {Answer::kNo, Answer::kYes},
       {resources::kSaveFilesQuestion, resources::kSaveItemsQuestion},
       true},
      {"close, no, no",
       true,
       {Answer::kNo, Answer::kNo},
       {resources::kSaveFilesQuestion, resources::kSaveItemsQuestion},
       false},
      {"release, yes", false, {Answer::kYes}, {resources::kSaveItemsQuestion}, true},
      {"release, no", false, {Answer::kNo}, {resources::kSaveItemsQuestion}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(config_, two);
    // A fresh front end for each case, so the messages start empty. It takes the place of the
    // fixture's one until the end of the round, which is why frontEnd_ can still be expected to be
    // empty at the end.
    platform::RecordingFrontEnd frontEnd;
    platform::ScopedFrontEnd scoped(frontEnd);
    frontEnd.answers.assign(c.answers.begin(), c.answers.end());
    SystemProfileConfig config(config_);
    ASSERT_EQ(config.Load(), colour_system::kOk);
    // Removing an entry sets the mark, and without the mark neither call would ask anything.
    config.RemoveAt(kInput, 0);
    c.close ? config.Close() : config.Release();
    std::vector<int> asked;
    for (const platform::Message& m : frontEnd.messages) {
      asked.push_back(m.id);
      EXPECT_EQ(m.icon, Icon::kQuestion);
      EXPECT_EQ(m.buttons, Buttons::kYesNo);
    }
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(frontEnd.unexpected, 0);
    // The saved content is 364 bytes long, one record and three counts. The rest of the 716-byte
    // file keeps its old bytes, so the expectation adds them from offset 364.
    EXPECT_EQ(ReadBytes(config_), c.saves ? saved + Bytes(two.begin() + 364, two.end()) : two);
    // The lists are emptied and the mark is cleared whatever the answer was. After a no the
    // changes are gone from memory as well.
    EXPECT_EQ(config.Count(kInput), 0);
    EXPECT_FALSE(config.IsModified());
  }
  EXPECT_EQ(platform::LoadText(resources::kSaveFilesQuestion),
            "You have changed Tintara files. Will you save them to  disk?");
  EXPECT_EQ(platform::LoadText(resources::kSaveItemsQuestion),
            "Some items in Tintara have been changed. If you are sure to save them, select "
            "\"Yes\".");
  // Nothing changed: nothing asked.
  SystemProfileConfig config(config_);
  ASSERT_EQ(config.Load(), colour_system::kOk);
  config.Close();
  EXPECT_TRUE(frontEnd_.messages.empty());
}

// Places the configuration in a folder "color" beside a folder "bin". The default profiles go into
// "color", while InitDefaults is given the open configuration file and the path of "bin".
class InitDefaultsTest : public SystemProfileConfigTest {
 protected:
  void SetUp() override {
    // The base class creates root_, and the paths below are built from it. config_ is then moved
    // into the colour folder, so the inherited value must not be used before this point.
    SystemProfileConfigTest::SetUp();
    host_ = root_ + "/bin";
    colour_ = root_ + "/color";
    fs::create_directory(host_);
    fs::create_directory(colour_);
    config_ = colour_ + "/ColorSys.ccs";
  }
  // One profile for each list: Hpsjtw.icm becomes the input entry, Gendisp7.icm the display entry
  // and Jpnl34m7.icm the output entry.
  void WriteDefaults() {
    WriteProfile(colour_ + "/Hpsjtw.icm", "Scanner", 1);
    // 67 characters: the record keeps the first 63.
    WriteProfile(colour_ + "/Gendisp7.icm",
                 "Generic display profile with a rather long description text, indeed", 2);
    WriteProfile(colour_ + "/Jpnl34m7.icm", "Printer", 3);
  }
  // The result is 1 if the configuration is usable, whether it was filled now or had entries
  // already, and 0 if the defaults could not be written. The file is opened for reading and
  // writing because it is inspected before it is filled.
  int Run() {
    platform::File file;
    EXPECT_TRUE(file.Open(config_, platform::File::Mode::kReadWrite));
    return SystemProfileConfig::InitDefaults(file, host_);
  }

  std::string host_;
  std::string colour_;
};

// The defaults sit in the configuration's own folder: they are kept by their names, so that
// the folder can move, and read back as full paths.
TEST_F(InitDefaultsTest, AnEmptyConfigurationGetsTheThreeDefaults) {
  WriteDefaults();
  const Bytes expected =
      U32(1) + Record("Hpsjtw.icm", "Scanner", kDateText) + U32(1) +
      Record("Gendisp7.icm", "Generic display profile with a rather long description text, in",
             kDateText) +
      U32(1) + Record("Jpnl34m7.icm", "Printer", kDateText);
  // Twelve zero bytes and a file of no bytes both count as empty and must end in the same content.
  for (const Bytes& empty : {U32(0) + U32(0) + U32(0), Bytes{}}) {
    SCOPED_TRACE(empty.size());
    WriteBytes(config_, empty);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(ReadBytes(config_), expected);
  }
  SystemProfileConfig config(config_);
  ASSERT_EQ(config.Load(), colour_system::kOk);
  EXPECT_EQ(config.GetName(kOutput, 0), "Jpnl34m7.icm");
  EXPECT_EQ(config.GetPath(kInput, 0), colour_ + "/Hpsjtw.icm");
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(InitDefaultsTest, AFailedWriteLeavesTheEmptyConfiguration) {
  WriteDefaults();
  WriteBytes(colour_system::ConfigLockPath(config_), {});
  // The defaults themselves are in order here, so the 0 comes from the write. The full file would
  // take 12 + 3 * 352 = 1068 bytes, more than either number allows.
  test_support::ExpectPreviousKept(config_, U32(0) + U32(0) + U32(0), {0, 500}, [&] {
    EXPECT_EQ(Run(), 0);
  });
}

TEST_F(InitDefaultsTest, AConfigurationWithEntriesIsLeftAlone) {
  WriteDefaults();
  // The first file has an entry in its first list, the second in its last. One entry in either
  // place is enough to keep the defaults out, so looking at the first count alone would not do.
  for (const Bytes& file : {U32(1) + Record("/a/In.icm", "", "") + U32(0) + U32(0),
                            U32(0) + U32(0) + U32(1) + Record("/a/Out.icm", "", "")}) {
    WriteBytes(config_, file);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(ReadBytes(config_), file);
  }
  EXPECT_TRUE(frontEnd_.messages.empty());
}

TEST_F(InitDefaultsTest, AnUnusableDefaultLeavesTheFileUnchanged) {
  struct Case {
    const char* name;
    // The value also selects how the display profile is spoiled further down, so a new case needs
    // a message of its own or a branch there.
    int message;  // 0: none
  };
  const Case cases[] = {
      {"missing", resources::kCannotOpenFileCorrectly},
      {"not a profile", resources::kNotStandardProfile},
      {"no description", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes all three profiles again, which repairs the one that the previous case removed or
    // spoiled.
    WriteDefaults();
    // The display profile is the second of the three. The input profile before it is usable, so an
    // unchanged file shows that nothing is written until all three have been read.
    const std::string display = colour_ + "/Gendisp7.icm";
    if (c.message == resources::kCannotOpenFileCorrectly) fs::remove(display);
    if (c.message == resources::kNotStandardProfile) WriteBytes(display, BrokenProfile());
    // The profile is valid but has no description to put into the record. InitDefaults gives up
    // without a message, unlike in the two other cases.
    if (c.message == 0) WriteProfile(display, nullptr, 2);
    const Bytes empty = U32(0) + U32(0) + U32(0);
    WriteBytes(config_, empty);
    platform::RecordingFrontEnd frontEnd;
    platform::ScopedFrontEnd scoped(frontEnd);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadBytes(config_), empty);
    if (c.message == 0) {
      EXPECT_TRUE(frontEnd.messages.empty());
    } else {
      ASSERT_EQ(frontEnd.messages.size(), 1u);
      EXPECT_EQ(frontEnd.messages[0].id, c.message);
      EXPECT_EQ(frontEnd.messages[0].icon, Icon::kExclamation);
      EXPECT_EQ(frontEnd.messages[0].buttons, Buttons::kOk);
    }
  }
  EXPECT_EQ(platform::LoadText(resources::kCannotOpenFileCorrectly), "Can't open file correctly!");
  EXPECT_EQ(platform::LoadText(resources::kNotStandardProfile),
            "This file is not a standard ICC Profile.");
}

}  // namespace
