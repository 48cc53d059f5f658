// Property sheets: pages initialised when first shown, OK applied to the shown pages in order,
// a page that refuses to be left, and a sheet without Apply.

#include "platform/dialogs/PropertySheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordingFrontEnd.h"
#include "platform/dialogs/RecordingDialogFrontEnd.h"

namespace dialogs {
namespace {

// Shared by the pages of both tests. It outlives a single test and is compared whole, order
// included, so each test clears it first.
std::vector<std::string> journal;

class Page : public PropertyPage {
 public:
  Page(int id, std::string tab) : PropertyPage(id, std::move(tab)) {}
  bool keep = false;  // refuse to be left

 protected:
  bool OnInitDialog() override { return Note("init"); }
  // Note runs before keep is looked at and returns true, so a refused attempt to leave is
  // journalled just like an accepted one.
  bool OnKillActive() override { return Note("leave") && !keep; }
  void OnOK() override { Note("ok"); }

 private:
  bool Note(const char* what) {
    journal.push_back(std::string(what) + " " + std::to_string(Id()));
    return true;
  }
};

TEST(PropertySheetTest, ShownPagesAreInitialisedOnceAndAppliedOnOk) {
  journal.clear();
  RecordingDialogFrontEnd frontEnd;
  ScopedDialogFrontEnd scope(&frontEnd);
  Page first(1, "General"), second(2, "Input"), third(3, "Output");
  PropertySheet sheet("Select", kOkCancel);
  for (Page* page : {&first, &second, &third}) sheet.AddPage(*page);
  frontEnd.ExpectSheet("Select", [&](SheetDriver& driver) {
    EXPECT_EQ(driver.Sheet().ActiveIndex(), 0);
    EXPECT_TRUE(driver.SelectPage(2));
    EXPECT_TRUE(driver.SelectPage(0));
    EXPECT_EQ(driver.Page().Window().Id(), 1);
    driver.PressApply();  // the sheet has none
    driver.PressOk();
  });
  std::vector<std::string> reported;
  {
    platform::ScopedUnexpectedHook hook([&](const std::string& what) { reported.push_back(what); });
    EXPECT_EQ(sheet.DoModal(), kIdOk);
  }
  // SelectPage(2) leaves page 1 and initialises page 3; SelectPage(0) leaves 3 without a second
  // "init 1". OK then asks the active page 1 to leave before "ok 1" and "ok 3". Page 2 was not
  // shown, so it has no entry.
  EXPECT_EQ(journal, (std::vector<std::string>{"init 1", "leave 1", "init 3", "leave 3", "leave 1",
                                               "ok 1", "ok 3"}));
  EXPECT_EQ(reported, std::vector<std::string>{"apply: sheet \"Select\" has no Apply"});
  EXPECT_FALSE(second.Initialised());
}

TEST(PropertySheetTest, APageThatRefusesToBeLeftKeepsTheSheetOpen) {
  journal.clear();
  RecordingDialogFrontEnd frontEnd;
  ScopedDialogFrontEnd scope(&frontEnd);
  Page first(1, ""), second(2, "Second");
  first.keep = true;
  // Without kOkCancel the sheet has an Apply, so PressApply below reaches OnOK instead of being
  // reported.
  PropertySheet sheet("Sheet");
  sheet.AddPage(first);
  sheet.AddPage(second);
  frontEnd.ExpectSheet("Sheet", [&](SheetDriver& driver) {
    EXPECT_FALSE(driver.SelectPage(1));
    driver.PressOk();
    EXPECT_FALSE(driver.Sheet().Ended());
    first.keep = false;
    driver.PressApply();
    EXPECT_FALSE(driver.Sheet().Ended());
    driver.PressCancel();
  });
  EXPECT_EQ(sheet.DoModal(), kIdCancel);
  // SelectPage(1) and PressOk are both refused, giving two "leave 1" without an "ok". Apply, with
  // keep cleared, gives the third and "ok 1". Cancel adds nothing, and "init 2" is absent because
  // the refusal came first.
  EXPECT_EQ(journal, (std::vector<std::string>{"init 1", "leave 1", "leave 1", "leave 1", "ok 1"}));
  // The front end records a single opening, -1 for the sheet, and no entry for its pages.
  EXPECT_EQ(frontEnd.opened, std::vector<int>{-1});
}

TEST(PropertySheetTest, TabTitlesDefaultToTheTemplateTitle) {
  PropertyPage named(2165, "General");
  EXPECT_EQ(named.TabTitle(), "General");
  PropertyPage unnamed(2115);
  EXPECT_EQ(unnamed.TabTitle(), "Welcom to the Tintara");
}

}  // namespace
}  // namespace dialogs
