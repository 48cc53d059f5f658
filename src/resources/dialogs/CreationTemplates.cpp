// The profile creation pages: the header information, save and scanned-target pages in the
// wizard's 300 × 172 shape (picture on the left, button row at the bottom right), the display
// page with its fields, curve graph and preview, and the ambient light dialog.

#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/TemplateGroups.h"

namespace resources {
namespace {

using dialogs::ControlKind;
using dialogs::ControlTemplate;
using dialogs::DialogTemplate;
using dialogs::Rect;

constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kWizardPicture = 1000;

ControlTemplate Label(int left, int top, int width, std::string text, int height = 10) {
  return {dialogs::kIdStatic, ControlKind::kStaticText, std::move(text),
          Rect{left, top, width, height}};
}

ControlTemplate Edit(int id, int left, int top, int width, std::uint32_t style = 0) {
  return {id, ControlKind::kEdit, "", Rect{left, top, width, 12}, style | dialogs::kTabStop};
}

ControlTemplate Control(int id, ControlKind kind, int left, int top, int width, std::string text,
                        std::uint32_t style = 0, int height = 10) {
  return {id, kind, std::move(text), Rect{left, top, width, height}, style | dialogs::kTabStop};
}

ControlTemplate Group(int left, int top, int width, int height, std::string text) {
  return {dialogs::kIdStatic, ControlKind::kGroupBox, std::move(text),
          Rect{left, top, width, height}};
}

ControlTemplate Button(int id, int left, int top, std::string text, std::uint32_t style = 0) {
  return {id, ControlKind::kPushButton, std::move(text),
          Rect{left, top, kButtonWidth, kButtonHeight}, style | dialogs::kTabStop};
}

// The button row of a page `width` × `height` units: Back and the forward button touching,
// Cancel and the hidden Help.
void AddButtonRow(DialogTemplate& page, int forwardId, std::string forward,
                  std::uint32_t forwardStyle = 0) {
  const int top = page.height - kMargin - kButtonHeight;
  const int help = page.width - kMargin - kButtonWidth;
  const int cancel = help - kMargin - kButtonWidth;
  const int next = cancel - kMargin - kButtonWidth;
  page.controls.push_back(
      Button(dialogs::kIdBack, next - kButtonWidth, top, "< &Back", dialogs::kGroup));
  page.controls.push_back(
      Button(forwardId, next, top, std::move(forward), forwardStyle | dialogs::kDefaultButton));
  page.controls.push_back(Button(dialogs::kIdCancel, cancel, top, "Cancel"));
  page.controls.push_back(Button(dialogs::kIdHelp, help, top, "&Help", dialogs::kHidden));
}

constexpr int kPageWidth = 300;
constexpr int kPageHeight = 172;
constexpr int kTextLeft = 100;
constexpr int kTextWidth = kPageWidth - kMargin - kTextLeft;
constexpr int kContentBottom = kPageHeight - kMargin - kButtonHeight - 12;

DialogTemplate WizardShape(int id, std::string title, int picture, std::string text) {
  DialogTemplate page;
  page.id = id;
  page.title = std::move(title);
  page.width = kPageWidth;
  page.height = kPageHeight;
  page.controls.push_back({kWizardPicture, ControlKind::kPicture, "",
                           Rect{kMargin, kMargin, 86, kContentBottom - kMargin}, dialogs::kSunken,
                           picture});
  page.controls.push_back(Label(kTextLeft, 12, kTextWidth, std::move(text), 20));
  return page;
}

DialogTemplate HeaderInformationPage() {
  DialogTemplate page =
      WizardShape(2155, "Tintara    -----   Create Profile(Header Information)", 2122,
                  "Here,please enter general infomation of the profile you will create.  ");
  const struct {
    int id;
    const char* label;
  } fields[] = {{kCmmTypeEdit, "CMM Type(4 characters):"},
                {kPlatformEdit, "Primary platform(4 characters):"},
                {kManufacturerEdit, "Device manufacturer(4 characters):"},
                {kModelEdit, "Device model(4 characters):"}};
  int top = 38;
  for (const auto& field : fields) {
    page.controls.push_back(Label(kTextLeft, top + 2, 130, field.label));
    page.controls.push_back(Edit(field.id, 236, top, 40));
    top += 15;
  }
  page.controls.push_back(Group(kTextLeft, 98, 120, kContentBottom - 98, "Rendering intent"));
  page.controls.push_back(Control(kPerceptualRadio, ControlKind::kRadioButton, 106, 110, 54,
                                  "Perceptual", dialogs::kGroup));
  page.controls.push_back(
      Control(kRelativeRadio, ControlKind::kRadioButton, 162, 110, 54, "Relative"));
  page.controls.push_back(
      Control(kSaturationRadio, ControlKind::kRadioButton, 106, 124, 54, "Saturation"));
  page.controls.push_back(
      Control(kAbsoluteRadio, ControlKind::kRadioButton, 162, 124, 54, "Absolute"));
  page.controls.push_back(Group(226, 98, 67, kContentBottom - 98, "Media type"));
  page.controls.push_back(Control(kReflectiveCheck, ControlKind::kCheckBox, 232, 110, 56,
                                  "Reflective", dialogs::kGroup));
  page.controls.push_back(Control(kGlossyCheck, ControlKind::kCheckBox, 232, 124, 56, "Glossy"));
  AddButtonRow(page, dialogs::kIdNext, "&Next >");
  return page;
}

// A page that takes one file name, with its Browse button.
DialogTemplate FileNamePage(int id, std::string title, int picture, std::string text,
                            std::string label, int editId) {
  DialogTemplate page = WizardShape(id, std::move(title), picture, std::move(text));
  page.controls.push_back(Label(kTextLeft, 58, kTextWidth, std::move(label)));
  page.controls.push_back(Edit(editId, kTextLeft, 70, kTextWidth, dialogs::kGroup));
  page.controls.push_back(
      Button(kBrowseButton, kPageWidth - kMargin - kButtonWidth, 88, "B&rowse..."));
  return page;
}

DialogTemplate SavePage() {
  DialogTemplate page = FileNamePage(kSavePage, "Tintara   -----   Save Profile As", 2122,
                                     "Please enter the disk profile name which you will save as:",
                                     "Save profile as:", kSaveNameEdit);
  AddButtonRow(page, kFinishButton, "Finish", dialogs::kDisabled);
  return page;
}

DialogTemplate ScannedTargetPage() {
  DialogTemplate page = FileNamePage(
      kScannedTargetPage, "Tintara  -----  Create Input Device Profile", 2121,
      "Type the name of the scanned target file. If you don't know the name, click Browse to "
      "view availiable files. Note: The target file must be a TIFF format image file.",
      "&Scanned target file name:", kTargetNameEdit);
  page.controls[1].rect.height = 40;
  AddButtonRow(page, dialogs::kIdNext, "&Next >");
  return page;
}

DialogTemplate DisplayPage() {
  DialogTemplate page;
  page.id = kDisplayPage;
  page.title = "Tintara    -----    Create Display Device Profiles";
  page.width = 355;
  page.height = 236;
  auto& c = page.controls;
  c.push_back(Label(kMargin, kMargin, 341,
                    "The colors of the sample image on the right should match those of the "
                    "scanned target image. Adjust Monitor chormaticity, White point and Gamma "
                    "until the sample image matches the colors of your scanned target.",
                    24));
  // The phosphors' chromaticities.
  c.push_back(Group(kMargin, 34, 143, 78, "Monitor chromaticity"));
  c.push_back(Label(64, 44, 20, "x"));
  c.push_back(Label(108, 44, 20, "y"));
  const struct {
    const char* label;
    int x;
    int y;
  } rows[] = {{"Red:", kRedXEdit, kRedYEdit},
              {"Green:", kGreenXEdit, kGreenYEdit},
              {"Blue:", kBlueXEdit, kBlueYEdit}};
  int top = 54;
  for (const auto& row : rows) {
    c.push_back(Label(13, top + 2, 36, row.label));
    c.push_back(Edit(row.x, 52, top, 40));
    c.push_back(Edit(row.y, 96, top, 40));
    top += 13;
  }
  c.push_back(Label(13, 96, 38, "Phosphors:"));
  c.push_back(Control(kPhosphorBox, ControlKind::kComboBox, 52, 94, 84, "",
                      dialogs::kDropDownList | dialogs::kGroup, 80));
  // The white point.
  c.push_back(Group(kMargin, 116, 143, 44, "White point"));
  c.push_back(Label(13, 130, 40, "White Point:"));
  c.push_back(Edit(kWhiteXEdit, 52, 128, 40, dialogs::kGroup));
  c.push_back(Edit(kWhiteYEdit, 96, 128, 40));
  c.push_back(Control(kWhitePointBox, ControlKind::kComboBox, 13, 143, 131, "",
                      dialogs::kDropDownList, 100));
  c.push_back(Label(kMargin, 168, 50, "Ambient light:"));
  c.push_back(Control(kAmbientBox, ControlKind::kComboBox, 60, 166, 90, "",
                      dialogs::kDropDownList | dialogs::kGroup, 60));
  c.push_back(Button(kPreviewButton, kMargin, 186, "Preview"));
  // The tone curves: the two modes form one group, the channel radios another.
  c.push_back(Group(155, 34, 90, 106, "Curve type"));
  c.push_back(
      Control(kGammaRadio, ControlKind::kRadioButton, 161, 45, 40, "Gamma", dialogs::kGroup));
  c.push_back(Control(kPointRadio, ControlKind::kRadioButton, 161, 111, 40, "point"));
  c.push_back(Control(kRedRadio, ControlKind::kRadioButton, 169, 58, 40, "red", dialogs::kGroup));
  c.push_back(Control(kGreenRadio, ControlKind::kRadioButton, 169, 71, 40, "green"));
  c.push_back(Control(kBlueRadio, ControlKind::kRadioButton, 169, 84, 40, "blue"));
  c.push_back(
      Control(kIdenticalRadio, ControlKind::kRadioButton, 169, 97, 74, "identical RGB value"));
  c.push_back(Edit(kRedGammaEdit, 210, 57, 30));
  c.push_back(Edit(kGreenGammaEdit, 210, 70, 30));
  c.push_back(Edit(kBlueGammaEdit, 210, 83, 30));
  c.push_back(Control(kPointChannelBox, ControlKind::kComboBox, 161, 123, 78, "",
                      dialogs::kDropDownList | dialogs::kGroup, 60));
  c.push_back({kCurveGraph, ControlKind::kPicture, "", Rect{250, 38, 100, 100}, dialogs::kSunken});
  c.push_back(
      {kPreviewPicture, ControlKind::kPicture, "", Rect{155, 146, 195, 54}, dialogs::kSunken});
  AddButtonRow(page, dialogs::kIdNext, "Next>");
  for (ControlTemplate& control : c)
    if (control.id == dialogs::kIdBack) control.text = "<&Back";
  return page;
}

DialogTemplate AmbientLightDialog() {
  DialogTemplate dialog;
  dialog.id = kAmbientLightDialog;
  dialog.title = "Tintara ---- Ambient Light";
  dialog.width = 200;
  dialog.height = 92;
  dialog.controls = {
      Label(kMargin, kMargin, 186,
            "Set the ambient light to a low value for darkened room.Increase its value for "
            "brighter light conditions. The Minimal value is 0, the maximal value is 20000.",
            34),
      Edit(kAmbientEdit, kMargin, 46, 50, dialogs::kNumber | dialogs::kGroup),
      Control(kAmbientSpin, ControlKind::kSpin, 57, 46, 10, "", dialogs::kVertical, 12),
      Button(dialogs::kIdOk, 86, 71, "OK", dialogs::kDefaultButton | dialogs::kGroup),
      Button(dialogs::kIdCancel, 143, 71, "Cancel"),
  };
  return dialog;
}

}  // namespace

std::vector<DialogTemplate> CreationTemplates() {
  return {AmbientLightDialog(), DisplayPage(), HeaderInformationPage(), SavePage(),
          ScannedTargetPage()};
}

}  // namespace resources
