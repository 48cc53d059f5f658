// The wizard pages of the colour manager's start: 300 × 172 units, the picture on the left,
// texts and choices on the right, and the button row at the bottom right (Back, Next, Cancel
// and the hidden Help), under the etched separator the pages paint.

#include "resources/dialogs/DialogIds.h"
#include "resources/dialogs/TemplateGroups.h"

namespace resources {
namespace {

using dialogs::ControlKind;
using dialogs::ControlTemplate;
using dialogs::DialogTemplate;
using dialogs::Rect;

constexpr int kWidth = 300;
constexpr int kHeight = 172;
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonTop = kHeight - kMargin - kButtonHeight;
constexpr int kHelpLeft = kWidth - kMargin - kButtonWidth;
constexpr int kCancelLeft = kHelpLeft - kMargin - kButtonWidth;
constexpr int kNextLeft = kCancelLeft - kMargin - kButtonWidth;
constexpr int kBackLeft = kNextLeft - kButtonWidth;  // Back and Next touch, as in a wizard
// The picture and the texts end above the separator, 14 pixels above the buttons.
constexpr int kContentBottom = kButtonTop - 12;
constexpr int kTextLeft = 100;
constexpr int kTextWidth = kWidth - kMargin - kTextLeft;

ControlTemplate Picture() {
  return {kWizardPicture,
          ControlKind::kPicture,
          "",
          Rect{kMargin, kMargin, 86, kContentBottom - kMargin},
          dialogs::kSunken,
          2122};
}

ControlTemplate Text(int top, int height, std::string text, int indent = 0) {
  return {dialogs::kIdStatic, ControlKind::kStaticText, std::move(text),
          Rect{kTextLeft + indent, top, kTextWidth - indent, height}};
}

ControlTemplate Radio(int id, int top, std::string text, bool first) {
  return {id, ControlKind::kRadioButton, std::move(text), Rect{kTextLeft, top, kTextWidth, 10},
          dialogs::kTabStop | (first ? dialogs::kGroup : 0u)};
}

ControlTemplate Button(int id, int left, std::string text, std::uint32_t style) {
  return {id, ControlKind::kPushButton, std::move(text),
          Rect{left, kButtonTop, kButtonWidth, kButtonHeight}, style | dialogs::kTabStop};
}

// The button row; `back` is false on the welcome page, which has none.
void AddButtons(DialogTemplate& page, bool back, std::string next) {
  std::uint32_t group = dialogs::kGroup;
  if (back) {
    page.controls.push_back(Button(dialogs::kIdBack, kBackLeft, "< &Back", group));
    group = 0;
  }
  page.controls.push_back(
      Button(dialogs::kIdNext, kNextLeft, std::move(next), group | dialogs::kDefaultButton));
  page.controls.push_back(Button(dialogs::kIdCancel, kCancelLeft, "Cancel", 0));
  page.controls.push_back(Button(dialogs::kIdHelp, kHelpLeft, "&Help", dialogs::kHidden));
}

DialogTemplate Page(int id, std::string title) {
  DialogTemplate page;
  page.id = id;
  page.title = std::move(title);
  page.width = kWidth;
  page.height = kHeight;
  page.controls.push_back(Picture());
  return page;
}

DialogTemplate WelcomePage() {
  DialogTemplate page = Page(kWelcomePage, "Welcom to the Tintara");
  ControlTemplate heading = Text(14, 20, "Welcom to the Tintara !");
  heading.id = kWelcomeHeading;
  page.controls.push_back(heading);
  page.controls.push_back(
      Text(44, 50,
           "We will help you set up a system profile for Color Management. It guides you "
           "through the process of selecting or creating profiles for your scanner, monitor "
           "and printer. Also, you can check your profiles."));
  AddButtons(page, false, "&Begin");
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
  DialogTemplate page = Page(kStartPage, "Tintara");
  int top = 10;
  for (const Explained& choice : choices) {
    page.controls.push_back(Radio(choice.id, top, choice.text, top == 10));
    page.controls.push_back(Text(top + 12, choice.height, choice.explanation, 12));
    top += 42;
  }
  AddButtons(page, true, "&Next >");
  return page;
}

struct Choice {
  int id;
  std::string text;
};

// A page with a line of text above a column of radio buttons.
DialogTemplate ChoicePage(int id, std::string title, std::string text,
                          const std::vector<Choice>& choices) {
  DialogTemplate page = Page(id, std::move(title));
  page.controls.push_back(Text(14, 20, std::move(text)));
  int top = 50;
  for (const Choice& choice : choices) {
    page.controls.push_back(Radio(choice.id, top, choice.text, top == 50));
    top += 20;
  }
  AddButtons(page, true, "&Next >");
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
