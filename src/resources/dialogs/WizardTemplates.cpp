// The wizard pages of the colour manager's start: 300 × 172 units, the picture on the left,
// texts and choices on the right, and the button row at the bottom right (Back, Next, Cancel
// and the hidden Help), under the etched separator the pages paint.

#include "resources/dialogs/DialogIds.h"
#include "resources/dialogs/TemplateGroups.h"
#include "resources/dialogs/WizardShape.h"

namespace resources {
namespace {

using dialogs::ControlKind;
using dialogs::ControlTemplate;
using dialogs::DialogTemplate;
using dialogs::Rect;

// 300 - 7 - 100 = 193 units. This comes from the standard width, so a page made wider would still
// get texts of this width.
constexpr int kTextWidth = kWizardWidth - kWizardMargin - kWizardTextLeft;

// Indenting a text narrows it by the same amount, so its right edge stays at 293: an indent of 12
// gives left 112 and width 181.
ControlTemplate Text(int top, int height, std::string text, int indent = 0) {
  return {dialogs::kIdStatic, ControlKind::kStaticText, std::move(text),
          Rect{kWizardTextLeft + indent, top, kTextWidth - indent, height}};
}

// `first` belongs to the top button of a column only, because kGroup marks where a group starts; a
// second flag would split the choices into two groups.
ControlTemplate Radio(int id, int top, std::string text, bool first) {
  return {id, ControlKind::kRadioButton, std::move(text),
          Rect{kWizardTextLeft, top, kTextWidth, 10},
          dialogs::kTabStop | (first ? dialogs::kGroup : 0u)};
}

DialogTemplate WelcomePage() {
  DialogTemplate page = WizardPage(kWelcomePage, "Welcom to the Tintara");
  // Text gives its controls the shared kIdStatic, so the heading is built first and then gets an
  // id of its own, which tells it apart from the paragraph below.
  ControlTemplate heading = Text(14, 20, "Welcom to the Tintara !");
  heading.id = kWelcomeHeading;
  page.controls.push_back(heading);
  page.controls.push_back(
      Text(44, 50,
           "We will help you set up a system profile for Color Management. It guides you "
           "through the process of selecting or creating profiles for your scanner, monitor "
           "and printer. Also, you can check your profiles."));
  // With no Back button the forward button opens the row's group; it is relabelled here but keeps
  // the default id kIdNext.
  AddButtonRow(page, {.forward = "&Begin", .back = false});
  return page;
}

// Each choice with its explanation, indented under it, and the explanation's height.
DialogTemplate StartPage() {
  struct Explained {
    int id;
    const char* text;
    const char* explanation;
    int height;
  };
  const Explained choices[] = {
      {kProfileManagerRadio, "&Profile manager",
       "Select this button you can create, view or edit a profile of input device , display "
       "device or output device.",
       26},
      {kSelectSystemRadio, "&Select System Profile",
       "Select this button you can select exist profile of input device,  display device and "
       "output device to make system profile.",
       26},
      {kEnvironmentRadio, "&Manage profile enviroment",
       "Select this button you can choose profiles for your color enviroment.If fail to choose "
       "profiles here,your profile will not be used by the system.",
       33},
  };
  DialogTemplate page = WizardPage(kStartPage, "Tintara");
  // A choice takes 42 units, with its explanation 12 below the button. The tops are 10, 52 and 94,
  // so the last explanation runs from 106 to 139, exactly kWizardContentBottom; a taller text
  // there or a fourth choice would leave the content area.
  int top = 10;
  for (const Explained& choice : choices) {
    // `top` has its starting value only on the first pass, so this test finds the first button.
    // The 10 here and the one above must change together.
    page.controls.push_back(Radio(choice.id, top, choice.text, top == 10));
    page.controls.push_back(Text(top + 12, choice.height, choice.explanation, 12));
    top += 42;
  }
  AddButtonRow(page);
  return page;
}

struct Choice {
  int id;
  std::string text;
};

// A page with a line of text above a column of radio buttons.
DialogTemplate ChoicePage(int id, std::string title, std::string text,
                          const std::vector<Choice>& choices) {
  DialogTemplate page = WizardPage(id, std::move(title));
  page.controls.push_back(Text(14, 20, std::move(text)));
  // The buttons are 10 high and 20 apart, so three choices sit at 50, 70 and 90. Four would fit; a
  // fifth at 130 would end at 140, one unit below the content area.
  int top = 50;
  for (const Choice& choice : choices) {
    page.controls.push_back(Radio(choice.id, top, choice.text, top == 50));
    top += 20;
  }
  AddButtonRow(page);
  return page;
}

DialogTemplate ManagementPage() {
  return ChoicePage(
      kManagementPage, "Tintara ----- Profile Management",
      "Here,you can select to View/Edit profile or to create profile.",
      {{kViewEditRadio, "View/Edit ICC Profiles"}, {kCreateRadio, "Create ICC Profiles"}});
}

DialogTemplate DevicePage() {
  return ChoicePage(kDevicePage, "Tintara  -----  Select Device",
                    "Please select which kind of profiles you want to create.",
                    {{kInputRadio, "&Input Device ( Scanner )"},
                     {kDisplayRadio, "&Display Device ( Monitor )"},
                     {kOutputRadio, "&Output Device ( Printer )"}});
}

}  // namespace

std::vector<DialogTemplate> WizardTemplates() {
  return {WelcomePage(), StartPage(), ManagementPage(), DevicePage()};
}

}  // namespace resources
