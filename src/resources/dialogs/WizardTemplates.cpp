// The wizard pages of the colour manager's start: 300 × 172 units, the picture on the left,
// texts and choices on the right, and the button row at the bottom right (Back, Next, Cancel
// and the hidden Help), under the etched separator the pages paint.

#include "resources/dialogs/TemplateGroups.h"
#include "resources/dialogs/DialogIds.h"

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

DialogTemplate StartPage() {
  DialogTemplate page = Page(kStartPage, "Tintara");
  page.controls.push_back(Radio(kProfileManagerRadio, 10, "&Profile manager", true));
  page.controls.push_back(Text(22, 26,
                               "Select this button you can create, view or edit a profile of "
                               "input device , display device or output device.",
                               12));
  page.controls.push_back(Radio(kSelectSystemRadio, 52, "&Select System Profile", false));
  page.controls.push_back(Text(64, 26,
                               "Select this button you can select exist profile of input "
                               "device,  display device and output device to make system "
                               "profile.",
                               12));
  page.controls.push_back(Radio(kEnvironmentRadio, 94, "&Manage profile enviroment", false));
  page.controls.push_back(Text(106, 34,
                               "Select this button you can choose profiles for your color "
                               "enviroment.If fail to choose profiles here,your profile will "
                               "not be used by the system.",
                               12));
  AddButtons(page, true, "&Next >");
  return page;
}

DialogTemplate ManagementPage() {
  DialogTemplate page = Page(kManagementPage, "Tintara ----- Profile Management");
  page.controls.push_back(
      Text(14, 20, "Here,you can select to View/Edit profile or to create profile."));
  page.controls.push_back(Radio(kViewEditRadio, 50, "View/Edit ICC Profiles", true));
  page.controls.push_back(Radio(kCreateRadio, 70, "Create ICC Profiles", false));
  AddButtons(page, true, "&Next >");
  return page;
}

DialogTemplate DevicePage() {
  DialogTemplate page = Page(kDevicePage, "Tintara  -----  Select Device");
  page.controls.push_back(Text(14, 20, "Please select which kind of profiles you want to create."));
  page.controls.push_back(Radio(kInputRadio, 50, "&Input Device ( Scanner )", true));
  page.controls.push_back(Radio(kDisplayRadio, 70, "&Display Device ( Monitor )", false));
  page.controls.push_back(Radio(kOutputRadio, 90, "&Output Device ( Printer )", false));
  AddButtons(page, true, "&Next >");
  return page;
}

}  // namespace

std::vector<DialogTemplate> WizardTemplates() {
  return {WelcomePage(), StartPage(), ManagementPage(), DevicePage()};
}

}  // namespace resources
