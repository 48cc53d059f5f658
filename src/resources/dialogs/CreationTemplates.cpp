// The profile creation pages: the header information, save and scanned-target pages and the
// printer pages in the wizard's 300 × 172 shape (picture on the left, button row at the bottom
// right), the display page with its fields, curve graph and preview, the ambient light dialog,
// and the separation page with its black curve.

#include <utility>

#include "resources/dialogs/CreationIds.h"
#include "resources/dialogs/TemplateGroups.h"
#include "resources/dialogs/WizardShape.h"

namespace resources {
namespace {

using dialogs::ControlKind;
using dialogs::ControlTemplate;
using dialogs::DialogTemplate;
using dialogs::Rect;

// Short names for the shared wizard measures, so a change to the wizard shape moves these pages
// along with it.
constexpr int kMargin = kWizardMargin;
constexpr int kButtonWidth = kWizardButtonWidth;
constexpr int kButtonHeight = kWizardButtonHeight;

// Captions share kIdStatic, so they cannot be told apart by id, and they get no tab stop. The
// default height suits a single line; longer texts must pass a larger one, because nothing here
// measures the text.
ControlTemplate Label(int left, int top, int width, std::string text, int height = 10) {
  return {dialogs::kIdStatic, ControlKind::kStaticText, std::move(text),
          Rect{left, top, width, height}};
}

// The field starts empty and is a tab stop whatever the caller passes; `style` only adds flags
// such as kGroup or kNumber. The height is fixed at 12, which the row spacing of the pages below
// counts on.
ControlTemplate Edit(int id, int left, int top, int width, std::uint32_t style = 0) {
  return {id, ControlKind::kEdit, "", Rect{left, top, width, 12}, style | dialogs::kTabStop};
}

// `style` comes before `height`, so a caller that needs another height must spell out the style
// too, as the combo boxes do with 12. A control that must not be a tab stop cannot be built here,
// since the flag is added in each case.
ControlTemplate Control(int id, ControlKind kind, int left, int top, int width, std::string text,
                        std::uint32_t style = 0, int height = 10) {
  return {id, kind, std::move(text), Rect{left, top, width, height}, style | dialogs::kTabStop};
}

// The frame is only another entry in the list. The controls inside it are placed in page
// coordinates, so moving a frame does not move its contents.
ControlTemplate Group(int left, int top, int width, int height, std::string text) {
  return {dialogs::kIdStatic, ControlKind::kGroupBox, std::move(text),
          Rect{left, top, width, height}};
}

// The size is fixed, so only the left top corner is given; callers that align the right edge
// subtract kButtonWidth themselves.
ControlTemplate Button(int id, int left, int top, std::string text, std::uint32_t style = 0) {
  return {id, ControlKind::kPushButton, std::move(text),
          Rect{left, top, kButtonWidth, kButtonHeight}, style | dialogs::kTabStop};
}

constexpr int kPageWidth = kWizardWidth;
constexpr int kPageHeight = kWizardHeight;
constexpr int kTextLeft = kWizardTextLeft;
// Holds only for pages of the usual width; wider ones must call TextWidth with their own width.
constexpr int kTextWidth = kPageWidth - kMargin - kTextLeft;
// The pages whose choices are too long for the usual width.
constexpr int kWidePageWidth = 340;
// The lower limit for page content. Frames and lists that fill the page take their height from it,
// for example kContentBottom - 98 for a frame that starts at 98.
constexpr int kContentBottom = kWizardContentBottom;

// An empty page of that size.
DialogTemplate Blank(int id, std::string title, int width = kPageWidth, int height = kPageHeight) {
  // Picture, heading and button row are left to the caller, which suits the pages that do not
  // follow the wizard layout.
  DialogTemplate page;
  page.id = id;
  page.title = std::move(title);
  page.width = width;
  page.height = height;
  return page;
}

// The width of the texts right of the picture on a page `width` units wide.
int TextWidth(int width) {
  // The picture and margin keep their size, so extra page width goes to the text: a page of 340
  // units has 40 more for it than one of 300.
  return width - kMargin - kTextLeft;
}

// The heading spans 12 to 36, so content may start just below that. It is appended after whatever
// WizardPage has placed, and ScannedTargetPage relies on finding it at index 1; adding a control
// ahead of it would break that.
DialogTemplate WizardShape(int id, std::string title, int picture, std::string text,
                           int width = kPageWidth) {
  DialogTemplate page = WizardPage(id, std::move(title), width, picture);
  page.controls.push_back(Label(kTextLeft, 12, TextWidth(width), std::move(text), 24));
  return page;
}

DialogTemplate HeaderInformationPage() {
  // The literal 2155 has to stay equal to kHeaderInformationPage in DialogIds.h, the id by which
  // the start pages lead here.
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
  // Four rows of 15 units start at 38, 53, 68 and 83. The last field ends at 95, just above the
  // frames at 98, so a fifth row would need those moved down. Captions sit 2 units lower than
  // their fields to line up with the text inside.
  int top = 38;
  for (const auto& field : fields) {
    page.controls.push_back(Label(kTextLeft, top + 2, 136, field.label));
    page.controls.push_back(Edit(field.id, 240, top, 40));
    top += 15;
  }
  page.controls.push_back(Group(kTextLeft, 98, 120, kContentBottom - 98, "Rendering intent"));
  // kGroup on the first radio opens the group, and the three after it belong to it because they
  // lack the flag. The group ends at the next control with kGroup, the Reflective check box, so
  // the order of these pushes matters.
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
  AddButtonRow(page);
  return page;
}

// A page that takes one file name, with its Browse button.
DialogTemplate FileNamePage(int id, std::string title, int picture, std::string text,
                            std::string label, int editId, int width = kPageWidth) {
  // The button row is not added here. Callers first adjust or append their own controls and then
  // call AddButtonRow, each with the forward button it needs.
  DialogTemplate page = WizardShape(id, std::move(title), picture, std::move(text), width);
  page.controls.push_back(Label(kTextLeft, 58, TextWidth(width), std::move(label)));
  page.controls.push_back(Edit(editId, kTextLeft, 70, TextWidth(width), dialogs::kGroup));
  // The button's right edge falls at width - kMargin, which is also where the edit field ends, on
  // usual and wide pages alike.
  page.controls.push_back(Button(kBrowseButton, width - kMargin - kButtonWidth, 88, "B&rowse..."));
  return page;
}

DialogTemplate SavePage() {
  DialogTemplate page = FileNamePage(kSavePage, "Tintara   -----   Save Profile As", 2122,
                                     "Please enter the disk profile name which you will save as:",
                                     "Save profile as:", kSaveNameEdit);
  // Finish starts disabled, and the template holds only that first state; the code that runs the
  // page has to enable it.
  AddButtonRow(page, {kFinishButton, "Finish", dialogs::kDisabled});
  return page;
}

DialogTemplate ScannedTargetPage() {
  DialogTemplate page = FileNamePage(
      kScannedTargetPage, "Tintara  -----  Create Input Device Profile", 2121,
      "Type the name of the scanned target file. If you don't know the name, click Browse to "
      "view availiable files. Note: The target file must be a TIFF format image file.",
      "&Scanned target file name:", kTargetNameEdit);
  // The longer text needs more than the 24 units WizardShape gives the heading. With 40 it ends at
  // 52, still clear of the caption at 58. The index counts on the picture being the only control
  // before the heading.
  page.controls[1].rect.height = 40;
  page.controls.push_back(Control(kPreciseCheck, ControlKind::kCheckBox, kTextLeft, 106, 60,
                                  "Precise", dialogs::kGroup));
  AddButtonRow(page);
  return page;
}

DialogTemplate DisplayPage() {
  DialogTemplate page =
      Blank(kDisplayPage, "Tintara    -----    Create Display Device Profiles", 355, 236);
  // This must be a reference: with a copy, the controls pushed below would never reach the page.
  auto& c = page.controls;
  c.push_back(Label(kMargin, kMargin, 341,
                    "The colors of the sample image on the right should match those of the "
                    "scanned target image. Adjust Monitor chormaticity, White point and Gamma "
                    "until the sample image matches the colors of your scanned target.",
                    24));
  // The phosphors' chromaticities.
  c.push_back(Group(kMargin, 34, 139, 78, "Monitor chromaticity"));
  c.push_back(Label(64, 44, 20, "x"));
  c.push_back(Label(108, 44, 20, "y"));
  const struct {
    const char* label;
    int x;
    int y;
  } rows[] = {{"Red:", kRedXEdit, kRedYEdit},
              {"Green:", kGreenXEdit, kGreenYEdit},
              {"Blue:", kBlueXEdit, kBlueYEdit}};
  // Rows start at 54, 67 and 80, one unit apart for fields 12 high. The last ends at 92, leaving 2
  // units before the phosphor box at 94.
  int top = 54;
  for (const auto& row : rows) {
    c.push_back(Label(13, top + 2, 36, row.label));
    c.push_back(Edit(row.x, 52, top, 40));
    c.push_back(Edit(row.y, 96, top, 40));
    top += 13;
  }
  c.push_back(Label(13, 96, 38, "Phosphors:"));
  c.push_back(Control(kPhosphorBox, ControlKind::kComboBox, 52, 94, 84, "",
                      dialogs::kDropDownList | dialogs::kGroup, 12));
  // The white point.
  c.push_back(Group(kMargin, 116, 139, 44, "White point"));
  c.push_back(Label(13, 130, 48, "White Point:"));
  c.push_back(Edit(kWhiteXEdit, 62, 128, 38, dialogs::kGroup));
  c.push_back(Edit(kWhiteYEdit, 104, 128, 38));
  c.push_back(Control(kWhitePointBox, ControlKind::kComboBox, 13, 143, 131, "",
                      dialogs::kDropDownList, 12));
  c.push_back(Label(kMargin, 168, 56, "Ambient light:"));
  c.push_back(Control(kAmbientBox, ControlKind::kComboBox, 64, 166, 82, "",
                      dialogs::kDropDownList | dialogs::kGroup, 12));
  c.push_back(Button(kPreviewButton, kMargin, 186, "Preview"));
  // The tone curves: the two modes form one group, the channel radios another.
  c.push_back(Group(150, 34, 99, 106, "Curve type"));
  c.push_back(
      Control(kGammaRadio, ControlKind::kRadioButton, 155, 45, 40, "Gamma", dialogs::kGroup));
  c.push_back(Control(kPointRadio, ControlKind::kRadioButton, 155, 111, 40, "point"));
  c.push_back(Control(kRedRadio, ControlKind::kRadioButton, 160, 58, 40, "red", dialogs::kGroup));
  c.push_back(Control(kGreenRadio, ControlKind::kRadioButton, 160, 71, 40, "green"));
  c.push_back(Control(kBlueRadio, ControlKind::kRadioButton, 160, 84, 40, "blue"));
  c.push_back(
      Control(kIdenticalRadio, ControlKind::kRadioButton, 160, 97, 88, "identical RGB value"));
  // Each field starts one unit above its channel's radio (57 against 58, 70 against 71, 83 against
  // 84), so the two line up. There is no field beside the identical radio.
  c.push_back(Edit(kRedGammaEdit, 206, 57, 30));
  c.push_back(Edit(kGreenGammaEdit, 206, 70, 30));
  c.push_back(Edit(kBlueGammaEdit, 206, 83, 30));
  c.push_back(Control(kPointChannelBox, ControlKind::kComboBox, 155, 123, 88, "",
                      dialogs::kDropDownList | dialogs::kGroup, 12));
  // The two pictures are built directly because Control would make them tab stops. The graph
  // starts at 250, right after the curve frame, which ends at 150 + 99 = 249.
  c.push_back({kCurveGraph, ControlKind::kPicture, "", Rect{250, 38, 100, 100}, dialogs::kSunken});
  c.push_back(
      {kPreviewPicture, ControlKind::kPicture, "", Rect{150, 146, 200, 54}, dialogs::kSunken});
  AddButtonRow(page, {.forward = "Next>"});
  // This has to follow AddButtonRow, since the loop changes the caption of a button already in the
  // list. Matching by id keeps it independent of the button's position.
  for (ControlTemplate& control : c)
    if (control.id == dialogs::kIdBack) control.text = "<&Back";
  return page;
}

// A page with a line of text above a column of radio buttons.
DialogTemplate RadioPage(int id, std::string title, std::string text,
                         const std::vector<std::pair<int, std::string>>& choices,
                         int width = kPageWidth) {
  DialogTemplate page = WizardShape(id, std::move(title), 2122, std::move(text), width);
  // Choices are placed at 50, 70 and so on. The start value also marks the first radio: the test
  // for 50 below gives it kGroup, so changing one without the other would leave the radios without
  // a group start.
  int top = 50;
  for (const auto& [radio, label] : choices) {
    page.controls.push_back(Control(radio, ControlKind::kRadioButton, kTextLeft, top,
                                    TextWidth(width), label, top == 50 ? dialogs::kGroup : 0u));
    top += 20;
  }
  AddButtonRow(page);
  return page;
}

DialogTemplate SampleChoicePage() {
  // The literal 2163 has to stay equal to kOutputProfileCreation in DialogIds.h. The long captions
  // need the wide page.
  return RadioPage(2163, "Tintara ---- Create Output Device Profile",
                   "Please choose whether to print the standard color sample first or to go on "
                   "with its measurements.",
                   {{kGenerateSampleRadio, "&Generate standard color sample file for printing"},
                    {kMeasuredSampleRadio, "H&ave printed and measured the standard color guide"}},
                   kWidePageWidth);
}

DialogTemplate SampleImagePage() {
  DialogTemplate page =
      FileNamePage(kSampleImagePage, "Tintara ---- Create Output Device Profile", 2122,
                   "Please enter the name of the TIFF file into which the standard color sample "
                   "image is written for printing.",
                   "File name for sample image£º", kSampleImageEdit);
  AddButtonRow(page, {kFinishButton, "Finish", dialogs::kDisabled});
  return page;
}

DialogTemplate OutputMethodPage() {
  return RadioPage(kOutputMethodPage, "Tintara  -----  Create Output Device Profile",
                   "Please choose how the output device profile is made.",
                   {{kFileMethodRadio, "&File method"}, {kScannerMethodRadio, "&Scanner method"}});
}

DialogTemplate MeasurementFilePage() {
  DialogTemplate page =
      FileNamePage(kMeasurementFilePage, "Tintara   -----   Create Output Device Profile", 2122,
                   "Please enter the name of the measured color sample data file (IT8.7/3).",
                   "Color sample data file:", kMeasurementFileEdit);
  AddButtonRow(page);
  return page;
}

DialogTemplate SeparationPage() {
  DialogTemplate page = Blank(kSeparationPage, "Tintara   -----   Create Output Device Profile");
  auto& c = page.controls;
  c.push_back(Label(kMargin, kMargin, 100, "CMYK plates:"));
  // Built directly to avoid the tab stop that Control adds. It covers 24 to 140 across and 19 to
  // 127 down, and the axis labels are placed by those edges.
  c.push_back({kBlackGraph, ControlKind::kPicture, "", Rect{24, 19, 116, 108}, dialogs::kSunken});
  // The scale labels are 8 high with tops at 19, 69 and 119, so the first starts level with the
  // graph and the last ends with it at 127. Right alignment keeps the digits against the graph.
  c.push_back({dialogs::kIdStatic, ControlKind::kStaticText, "100", Rect{kMargin, 19, 15, 8},
               dialogs::kRightText});
  c.push_back({dialogs::kIdStatic, ControlKind::kStaticText, "50", Rect{kMargin, 69, 15, 8},
               dialogs::kRightText});
  c.push_back({dialogs::kIdStatic, ControlKind::kStaticText, "0", Rect{kMargin, 119, 15, 8},
               dialogs::kRightText});
  // Three labels of 38 units with gaps of 1 fill the graph's width exactly: 3 × 38 + 2 = 116.
  // Left, centred and right alignment put the words at its start, middle and end.
  c.push_back(Label(24, 129, 38, "Highlight", 8));
  c.push_back({dialogs::kIdStatic, ControlKind::kStaticText, "Midtone", Rect{63, 129, 38, 8},
               dialogs::kCentreText});
  c.push_back({dialogs::kIdStatic, ControlKind::kStaticText, "Shadow", Rect{102, 129, 38, 8},
               dialogs::kRightText});
  c.push_back(Group(150, kMargin, 143, 66, "Black Parameter"));
  c.push_back(Label(157, 22, 80, "Levels &k(0,10):"));
  c.push_back(Control(kLevelBox, ControlKind::kComboBox, 240, 20, 45, "",
                      dialogs::kDropDownList | dialogs::kGroup, 12));
  c.push_back(Label(157, 38, 80, "Start Point(0,100):"));
  // The allowed range stands only in the caption; the template itself carries no limits for these
  // fields.
  c.push_back(Edit(kStartPointEdit, 240, 36, 45, dialogs::kNumber));
  c.push_back(Label(157, 54, 80, "Maximal (0,100):"));
  c.push_back(Edit(kMaximalEdit, 240, 52, 45, dialogs::kNumber));
  c.push_back(Group(150, 80, 143, 50, "UCR"));
  c.push_back(Label(157, 95, 80, "Start(%):"));
  c.push_back(Edit(kUcrStartEdit, 240, 93, 45, dialogs::kNumber));
  c.push_back(Label(157, 111, 80, "Amount(%):"));
  c.push_back(Edit(kUcrAmountEdit, 240, 109, 45, dialogs::kNumber));
  // Starts where the UCR frame ends, at 80 + 50 = 130, and is 9 units high instead of 10 to fit
  // the narrow strip over the button row. The id is the one used on the scanned-target page.
  c.push_back(
      Control(kPreciseCheck, ControlKind::kCheckBox, 157, 130, 60, "Precise", dialogs::kGroup, 9));
  AddButtonRow(page);
  return page;
}

DialogTemplate MergeChoicePage() {
  return RadioPage(kMergeChoicePage, "Tintara -- Merge Measured Color Sample Files",
                   "The printed sample is measured twice. Compare and merge the two measured "
                   "files, or go on with a merged file.",
                   {{kCompareMergeRadio, "Compare and &Merge the measured data files"},
                    {kHaveMergedRadio, "H&ave merging result data file"}});
}

DialogTemplate ComparePage() {
  DialogTemplate page = WizardShape(kComparePage, "Tintara ---- Compare and Merge Measured Files",
                                    2122, "Please enter the names of the two measured files.");
  // FileNamePage has room for one name, so both blocks are laid out here. The second repeats the
  // first 48 units lower: caption 44 and 92, field 56 and 104, button 72 and 120.
  page.controls.push_back(Label(kTextLeft, 44, kTextWidth, "First file name:"));
  page.controls.push_back(Edit(kFirstFileEdit, kTextLeft, 56, kTextWidth, dialogs::kGroup));
  page.controls.push_back(
      Button(kFirstBrowseButton, kPageWidth - kMargin - kButtonWidth, 72, "Browse(&C)"));
  page.controls.push_back(Label(kTextLeft, 92, kTextWidth, "Second file name:"));
  page.controls.push_back(Edit(kSecondFileEdit, kTextLeft, 104, kTextWidth));
  page.controls.push_back(
      Button(kSecondBrowseButton, kPageWidth - kMargin - kButtonWidth, 120, "Browse(&G)"));
  AddButtonRow(page);
  return page;
}

DialogTemplate CheckResultPage() {
  DialogTemplate page = Blank(kCheckResultPage, "Tintara -- Check Result");
  auto& c = page.controls;
  c.push_back(Label(kMargin, kMargin, kPageWidth - 2 * kMargin,
                    "Listed below are samples that have much different measurement value. "
                    "Measure them and check again.",
                    18));
  // The column labels as one line over the list, in the list's fixed-pitch font, each at the
  // column of its values in the list's lines (1, 7, 29 and 52).
  c.push_back({kCheckHeader, ControlKind::kStaticText,
               "Index First  value          Second value           Deviation",
               Rect{kMargin, 30, kPageWidth - 2 * kMargin, 10}, dialogs::kFixedPitch});
  // The list starts one unit below the labels, which end at 40, and fills the page down to the
  // button row. It needs the same fixed-pitch flag and left edge as the label line, or the columns
  // would no longer match.
  c.push_back({kCheckList, ControlKind::kListBox, "",
               Rect{kMargin, 41, kPageWidth - 2 * kMargin, kContentBottom - 41},
               dialogs::kTabStop | dialogs::kFixedPitch});
  AddButtonRow(page);
  return page;
}

DialogTemplate MergePage() {
  DialogTemplate page =
      FileNamePage(kMergePage, "Tintara ---- Make Color Sample Data File", 2122,
                   "The two measured files agree. Please enter the name of the color sample data "
                   "file that holds their average.",
                   "Color sample data file:", kDataFileEdit, kWidePageWidth);
  // Replaces the caption set by FileNamePage. The search goes by id, so it still works if that
  // function orders its controls differently.
  for (ControlTemplate& control : page.controls)
    if (control.id == kBrowseButton) control.text = "B&rowse";
  // The height of 20 gives the long caption room for a second line.
  page.controls.push_back(
      Control(kMakeProfileCheck, ControlKind::kCheckBox, kTextLeft, 110, TextWidth(kWidePageWidth),
              "Generate output device profile after making data file.", dialogs::kGroup, 20));
  AddButtonRow(page);
  return page;
}

DialogTemplate AmbientLightDialog() {
  DialogTemplate dialog;
  dialog.id = kAmbientLightDialog;
  dialog.title = "Tintara ---- Ambient Light";
  dialog.width = 200;
  dialog.height = 92;
  // This dialog has its own size and the standard OK and Cancel ids instead of the wizard's button
  // row. The spin control shares the top and height of the edit field and sits at its right end.
  // The limits 0 and 20000 appear only in the text.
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

// Builds all pages anew on each call. The builders are local to this file, so a new page can be
// reached only once it is listed here. The order is not by id (2173 comes before 2118), so a
// caller that needs sorted templates must sort them.
std::vector<DialogTemplate> CreationTemplates() {
  return {AmbientLightDialog(),  DisplayPage(),      HeaderInformationPage(), SavePage(),
          ScannedTargetPage(),   SampleChoicePage(), SampleImagePage(),       OutputMethodPage(),
          MeasurementFilePage(), SeparationPage(),   MergeChoicePage(),       ComparePage(),
          CheckResultPage(),     MergePage()};
}

}  // namespace resources
