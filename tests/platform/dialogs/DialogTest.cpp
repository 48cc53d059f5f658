// A dialog's control state and how user input changes it before the handlers see it.

#include "platform/dialogs/Dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordingFrontEnd.h"
#include "platform/dialogs/PropertySheet.h"
#include "platform/dialogs/RecordingDialogFrontEnd.h"

namespace dialogs {
namespace {

// The values run from 10 to 18 in this order, and the expected texts below spell them as numbers.
// Inserting a name in the middle would shift those texts.
enum : int { kFirstA = 10, kSecondA, kFirstB, kSecondB, kCheck, kList, kCombo, kTree, kTrack };
enum : int { kGraph = 20, kDisabled = 21, kNextButton = 22 };

DialogTemplate TestTemplate() {
  DialogTemplate t;
  t.id = 9000;
  t.title = "Test";
  t.width = 200;
  t.height = 100;
  // A group runs from a control marked kGroup up to the next one so marked. The label between the
  // radio buttons has no mark and so stays in the first group, and the check box's mark ends the
  // second. The order of this list therefore matters.
  t.controls = {
      {kFirstA, ControlKind::kRadioButton, "A1", Rect{0, 0, 40, 10}, kGroup},
      {kSecondA, ControlKind::kRadioButton, "A2", Rect{0, 10, 40, 10}},
      {kIdStatic, ControlKind::kStaticText, "between", Rect{0, 20, 40, 10}},
      {kFirstB, ControlKind::kRadioButton, "B1", Rect{0, 30, 40, 10}, kGroup},
      {kSecondB, ControlKind::kRadioButton, "B2", Rect{0, 40, 40, 10}},
      {kCheck, ControlKind::kCheckBox, "check", Rect{0, 50, 40, 10}, kGroup},
      {kList, ControlKind::kListBox, "", Rect{50, 0, 40, 40}, kSort},
      {kCombo, ControlKind::kComboBox, "", Rect{50, 40, 40, 12}},
      {kTree, ControlKind::kTreeView, "", Rect{100, 0, 40, 40}},
      {kTrack, ControlKind::kTrackbar, "", Rect{100, 40, 40, 12}},
      {kGraph, ControlKind::kPicture, "", Rect{150, 0, 40, 40}},
      {kDisabled, ControlKind::kPushButton, "off", Rect{150, 50, 40, 14}, kDisabled},
      {kNextButton, ControlKind::kPushButton, "Next", Rect{150, 70, 40, 14}, kDefaultButton},
  };
  return t;
}

// Records the handlers' calls as text.
class Probe : public Dialog {
 public:
  // Each probe starts from a fresh template and an empty call list. The overrides only record and
  // never end the dialog, so the tests see the order of calls without side effects.
  Probe() : Dialog(TestTemplate()) {}
  std::vector<std::string> calls;

 protected:
  void OnCommand(int id) override { calls.push_back("command " + std::to_string(id)); }
  void OnEditChange(int id) override { calls.push_back("edit " + std::to_string(id)); }
  void OnSelectionChange(int id) override { calls.push_back("select " + std::to_string(id)); }
  void OnTreeSelectionChange(int id) override { calls.push_back("tree " + std::to_string(id)); }
  void OnPositionChange(int id) override { calls.push_back("move " + std::to_string(id)); }
  void OnMouseDown(int id, Point at) override { Note("down", id, at); }
  void OnMouseMove(int id, Point at) override { Note("move", id, at); }
  void OnMouseUp(int id, Point at) override { Note("up", id, at); }

 private:
  void Note(const char* what, int id, Point at) {
    calls.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(at.x) +
                    "," + std::to_string(at.y));
  }
};

TEST(DialogTest, RadioButtonsClearOnlyTheirOwnGroup) {
  Probe dialog;
  dialog.ClickButton(kFirstA);
  dialog.ClickButton(kSecondB);
  // Clears kFirstA, which is in the same group, and leaves kSecondB checked in the other.
  dialog.ClickButton(kSecondA);
  EXPECT_FALSE(dialog.Checked(kFirstA));
  EXPECT_TRUE(dialog.Checked(kSecondA));
  EXPECT_FALSE(dialog.Checked(kFirstB));
  EXPECT_TRUE(dialog.Checked(kSecondB));
  dialog.ClickButton(kCheck);
  EXPECT_TRUE(dialog.Checked(kCheck));
  dialog.ClickButton(kCheck);
  EXPECT_FALSE(dialog.Checked(kCheck));
  dialog.ClickButton(kDisabled);  // a disabled button does nothing
  // Each click on an enabled button gives one command, in click order: 10, 13, 11, then 14 for
  // both turns of the check box. The button with id 21 leaves no entry.
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"command 10", "command 13", "command 11",
                                                    "command 14", "command 14"}));
  // Sets the state from code: the first two ids bound the range to clear and the third is the one
  // left checked.
  dialog.CheckRadioButton(kFirstB, kSecondB, kFirstB);
  EXPECT_TRUE(dialog.Checked(kFirstB));
  EXPECT_FALSE(dialog.Checked(kSecondB));
}

TEST(DialogTest, ListsKeepOrderSelectionAndData) {
  Probe dialog;
  EXPECT_EQ(dialog.AddItem(kList, "pear", 1), 0);
  // AddItem returns the index where the item landed. "apple" sorts before "pear", takes index 0
  // and pushes "pear" to 1.
  EXPECT_EQ(dialog.AddItem(kList, "apple", 2), 0);  // sorted box
  dialog.SetSelection(kList, 1);                    // pear
  EXPECT_EQ(dialog.AddItem(kList, "fig", 3), 1);
  // Inserting "fig" at 1 moved "pear" to 2; the selection and the item's data follow the item, not
  // the old index.
  EXPECT_EQ(dialog.Selection(kList), 2);  // still pear
  EXPECT_EQ(dialog.ItemData(kList, 2), 1);
  EXPECT_EQ(dialog.Control(kList)->items, (std::vector<std::string>{"apple", "fig", "pear"}));
  dialog.SetSelection(kList, 3);  // beyond the items
  EXPECT_EQ(dialog.Selection(kList), -1);

  EXPECT_EQ(dialog.AddItem(kCombo, "b"), 0);
  EXPECT_EQ(dialog.AddItem(kCombo, "a"), 1);  // unsorted
  // Choosing acts as the user does: it copies the item's text into the box and calls the handler.
  dialog.ChooseItem(kCombo, 1);
  EXPECT_EQ(dialog.Text(kCombo), "a");
  dialog.EditText(kCombo, "typed");
  // Typing changes the text only, so the selection and the text of a combo box may disagree.
  EXPECT_EQ(dialog.Selection(kCombo), 1);
  // Adding items and setting selections from code left no entries; only the two user actions did.
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"select 16", "edit 16"}));
}

TEST(DialogTest, TreeItemsGoWithTheirChildren) {
  Probe dialog;
  // Parent 0 puts an item at the top level, which is also why 0 can stand for no selection below.
  const int input = dialog.InsertTreeItem(kTree, 0, "Input");
  const int display = dialog.InsertTreeItem(kTree, 0, "Display");
  const int scanner = dialog.InsertTreeItem(kTree, input, "scanner.icm", 1);
  const int deeper = dialog.InsertTreeItem(kTree, scanner, "deeper", 7);
  dialog.ChooseTreeItem(kTree, deeper);
  EXPECT_EQ(dialog.TreeSelection(kTree), deeper);
  EXPECT_EQ(dialog.FindTreeItem(kTree, scanner)->data, 1);
  // Takes "scanner.icm" and, through it, "deeper", which is two levels down. "deeper" was
  // selected, so the selection falls back to 0.
  dialog.DeleteTreeItem(kTree, input);
  EXPECT_EQ(dialog.FindTreeItem(kTree, scanner), nullptr);
  EXPECT_EQ(dialog.FindTreeItem(kTree, deeper), nullptr);
  ASSERT_NE(dialog.FindTreeItem(kTree, display), nullptr);
  EXPECT_EQ(dialog.TreeSelection(kTree), 0);
  // The one entry comes from ChooseTreeItem; losing the selection through deletion does not call
  // the handler.
  EXPECT_EQ(dialog.calls, std::vector<std::string>{"tree 17"});
}

TEST(DialogTest, PositionsStayWithinTheRange) {
  Probe dialog;
  dialog.SetRange(kTrack, 0, 16);
  dialog.SetPosition(kTrack, 20);
  EXPECT_EQ(dialog.Position(kTrack), 16);
  // Moves as the user would, so it is held to the range like SetPosition but also calls the
  // handler.
  dialog.MovePosition(kTrack, -3);
  EXPECT_EQ(dialog.Position(kTrack), 0);
  dialog.SetPosition(kTrack, 9);
  dialog.SetRange(kTrack, 0, 4);  // a narrower range pulls the position in
  EXPECT_EQ(dialog.Position(kTrack), 4);
  // Neither SetPosition nor the pull from 9 to 4 by SetRange is reported.
  EXPECT_EQ(dialog.calls, std::vector<std::string>{"move 18"});
}

TEST(DialogTest, CapturedMouseEventsGoToTheCapturingControl) {
  Probe dialog;
  dialog.Mouse(MouseAction::kDown, kGraph, Point{5, 6});
  dialog.SetCapture(kGraph);
  dialog.Mouse(MouseAction::kMove, kTree, Point{300, -4});  // outside, still the graph's
  // Id 0 names no control, yet the release still reaches the graph, with its coordinates unchanged
  // even outside the control. Without this a drag that leaves the graph would never see its end.
  dialog.Mouse(MouseAction::kUp, 0, Point{301, -5});
  dialog.ReleaseCapture();
  dialog.Mouse(MouseAction::kMove, kTree, Point{1, 1});
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"down 20 5,6", "move 20 300,-4", "up 20 301,-5",
                                                    "move 17 1,1"}));
}

TEST(DialogTest, EnterPressesTheDefaultButtonAndGeometryIsInPixels) {
  Probe dialog;
  // With a default button in the template, Enter becomes that button's command. The dialog stays
  // open because the probe's handler does not end it.
  dialog.PressOk();
  EXPECT_EQ(dialog.calls, std::vector<std::string>{"command 22"});
  EXPECT_FALSE(dialog.Ended());
  // 150, 70 and 40 × 14 units with the 6 × 13 font.
  EXPECT_EQ(dialog.ControlRect(kNextButton), (Rect{225, 114, 60, 23}));
  // A horizontal unit is a quarter of the font's width and a vertical one an eighth of its height,
  // rounded to the nearest pixel: 200 × 6 / 4 = 300 and 100 × 13 / 8 = 162.5, which gives 163. In
  // the same way 70 units down are 113.75, so 114.
  EXPECT_EQ(dialog.ClientRect(), (Rect{0, 0, 300, 163}));
}

// Without a front end nothing runs; with one, DoModal returns what EndDialog was given.
// A page reopened with what the user left on it: labels sharing the static id keep their own
// texts while the controls the user changed come back.
TEST(DialogTest, RestoredControlsKeepEachLabelsText) {
  DialogTemplate t = TestTemplate();
  t.controls.insert(t.controls.begin(),
                    {kIdStatic, ControlKind::kStaticText, "first label", Rect{0, 90, 40, 10}});
  // Together with "between" this makes three labels with one id, at the front, middle and end. A
  // restore that looked controls up by id alone would give them all the same text.
  t.controls.push_back({kIdStatic, ControlKind::kStaticText, "last label", Rect{50, 90, 40, 10}});
  Dialog shown(t);
  Dialog reopened(t);
  shown.ClickButton(kCheck);
  reopened.RestoreControls(shown.Controls());
  EXPECT_TRUE(reopened.Checked(kCheck));
  std::vector<std::string> labels;
  for (const ControlState& control : reopened.Controls())
    if (control.kind == ControlKind::kStaticText) labels.push_back(control.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"first label", "between", "last label"}));
}

TEST(DialogTest, DoModalRunsThroughTheFrontEnd) {
  Probe alone;
  // With no front end installed there is nothing to run the dialog, and -1 keeps that apart from
  // the 7 returned below.
  EXPECT_EQ(alone.DoModal(), -1);
  RecordingDialogFrontEnd frontEnd;
  ScopedDialogFrontEnd scope(&frontEnd);
  // The script is only stored here; it runs inside DoModal when dialog 9000 opens, and the value
  // it passes to EndDialog becomes the result.
  frontEnd.Expect(9000, [](DialogDriver& driver) { driver.Window().EndDialog(7); });
  Probe dialog;
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_TRUE(frontEnd.failures.empty());
}

// What the recording front end reports instead of throwing, since the pages catch throws.
TEST(RecordingDialogFrontEndTest, ReportsWhatTheScriptDidNotExpect) {
  std::vector<std::string> reported;
  // Collects the reports as they are made, so that they can be compared below with the front end's
  // own list.
  platform::ScopedUnexpectedHook hook([&](const std::string& what) { reported.push_back(what); });
  RecordingDialogFrontEnd frontEnd;
  ScopedDialogFrontEnd scope(&frontEnd);
  Probe unexpected;
  // A dialog without a script is cancelled, so the code that opened it can go on.
  EXPECT_EQ(unexpected.DoModal(), kIdCancel);

  frontEnd.Expect(9000, [](DialogDriver& driver) {
    driver.Click(kDisabled);
    driver.Choose(kList, 0);  // the list is empty
  });
  Probe leftOpen;
  // Both steps are refused, so nothing ends the dialog; once the script runs out it is reported as
  // open and cancelled.
  EXPECT_EQ(leftOpen.DoModal(), kIdCancel);
  EXPECT_EQ(leftOpen.calls, std::vector<std::string>{});

  frontEnd.Expect(1234, [](DialogDriver&) {});
  Probe wrong;
  wrong.DoModal();
  // The script for 1234 is not used up by the wrong dialog and stays pending.
  EXPECT_EQ(frontEnd.Pending(), 1u);

  EXPECT_EQ(reported,
            (std::vector<std::string>{"unexpected dialog 9000 \"Test\"",
                                      "click: dialog 9000 \"Test\" has control 21 disabled",
                                      "choose: dialog 9000 \"Test\" has no item 0 in control 15",
                                      "dialog 9000 \"Test\" is still open after its script",
                                      "unexpected dialog 9000 \"Test\", expected dialog 1234"}));
  EXPECT_EQ(frontEnd.failures, reported);
  // Dialogs are listed as they open, whether or not they were expected.
  EXPECT_EQ(frontEnd.opened, (std::vector<int>{9000, 9000, 9000}));
}

}  // namespace
}  // namespace dialogs
