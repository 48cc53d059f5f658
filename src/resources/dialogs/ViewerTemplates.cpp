// The profile viewer's dialogs: the open page (a wizard page), the sheet's header and tag table
// pages, the save prompt, the curve editor, the XYZ, text and description viewers and the LUT
// editor's four pages.

#include <string>

#include "resources/dialogs/TemplateGroups.h"
#include "resources/dialogs/ViewerIds.h"
#include "resources/dialogs/WizardShape.h"

namespace resources {
namespace {

using dialogs::ControlKind;
using dialogs::ControlTemplate;
using dialogs::DialogTemplate;
using dialogs::Rect;

// A caption takes the shared static id unless the caller passes one, which it must do when the
// program has to find the label again, as for kTextTypeLabel and the LUT page's input and output
// labels.
ControlTemplate Label(Rect rect, std::string text, int id = dialogs::kIdStatic) {
  return {id, ControlKind::kStaticText, std::move(text), rect};
}
// A field the program fills, drawn sunken so that an empty one still shows.
ControlTemplate Field(int id, Rect rect) {
  // Only the sunken bit is set, so a field is no tab stop and the user cannot type into it.
  return {id, ControlKind::kStaticText, "", rect, dialogs::kSunken};
}
// The tab stop is added here, so callers pass only what is special about a button, such as
// kDefaultButton or kHidden.
ControlTemplate Button(int id, Rect rect, std::string text, std::uint32_t style = 0) {
  return {id, ControlKind::kPushButton, std::move(text), rect, style | dialogs::kTabStop};
}
// Unlike in Button, a style given here replaces the default instead of adding to it. A caller with
// a style of its own must name kTabStop again to keep it, as the number fields do; passing 0
// leaves the control without one.
ControlTemplate Control(int id, ControlKind kind, Rect rect, std::string text = "",
                        std::uint32_t style = dialogs::kTabStop) {
  return {id, kind, std::move(text), rect, style};
}
// The box is only another control on the page, not a parent: whatever stands inside it is still
// placed in the dialog's own coordinates, so moving a box means moving its contents too.
ControlTemplate Group(Rect rect, std::string text) {
  return {dialogs::kIdStatic, ControlKind::kGroupBox, std::move(text), rect};
}
// No bitmap is named, unlike for the pictures of the progress window, so the template supplies
// just the frame and the area; the drawing has to come from the dialog's code.
ControlTemplate Graph(int id, Rect rect) {
  return {id, ControlKind::kPicture, "", rect, dialogs::kSunken};
}

// Sets up the frame for every dialog here but the open page, which starts from WizardPage. The
// members not named keep their defaults, and the control list starts empty.
DialogTemplate Dialog(int id, std::string title, int width, int height) {
  DialogTemplate dialog;
  dialog.id = id;
  dialog.title = std::move(title);
  dialog.width = width;
  dialog.height = height;
  return dialog;
}

// The wizard page that opens a profile: 300 × 172 units, the picture at the left and the
// button row at the bottom right, as the start pages have them.
DialogTemplate OpenPage() {
  DialogTemplate page = WizardPage(kViewerOpenPage, "Tintara   -----   View/Edit Profile");
  auto& c = page.controls;
  // The texts begin at 100, which is kWizardTextLeft, and 193 units of width bring them to 293,
  // leaving the wizard's margin of 7 at the right edge of 300.
  c.push_back(Label(Rect{100, 14, 193, 34},
                    "Please select or enter a profile name for view/edit. If you don't know the "
                    "name,push B&rowse... Button to look for."));
  c.push_back(Label(Rect{100, 60, 193, 8}, "Profile Name:"));
  c.push_back(Control(kProfileNameField, ControlKind::kEdit, Rect{100, 72, 193, 13}));
  // The mnemonic is the r, because B already belongs to the Back button of the row below.
  c.push_back(Button(kBrowseButton, Rect{243, 91, 50, 14}, "B&rowse..."));
  // Only the captions differ from ButtonRow's defaults; the forward button keeps kIdNext and Back
  // is shown.
  AddButtonRow(page, {.forward = "&Next>", .backText = "<&Back"});
  return page;
}

// Two columns of captioned fields stand above two group boxes. The field ids follow no sequence,
// so each column is driven by a table that pairs an id with its caption; a field is added or moved
// by editing the table alone, as long as the column still fits.
DialogTemplate HeaderPage() {
  DialogTemplate page = Dialog(kProfileHeaderPage, "Header Information", 376, 162);
  auto& c = page.controls;
  struct Row {
    int id;
    const char* label;
  };
  const Row left[] = {{kSizeField, "Size:"},
                      {kVersionField, "Version:"},
                      {kFileSignatureField, "Profile file signature:"},
                      {kColourSpaceField, "Data color space:"},
                      {kConnectionSpaceField, "Interchange space:"},
                      {kManufacturerField, "Device manufacturer:"},
                      {kCreationDateField, "Creation date:"},
                      {kIlluminantField, "Illuminant  XYZ:"}};
  const Row right[] = {{kPlatformField, "Primary platform:"}, {kCmmTypeField, "CMM Type:"},
                       {kDeviceClassField, "Profile class:"}, {kFlagsField, "Flags:"},
                       {kDeviceModelField, "Device model:"},  {kTagCountField, "Tag count:"}};
  // Rows are 12 units apart. The eighth left row starts at 7 + 7 * 12 = 91 and ends at 101, just
  // above the boxes at 106, so a ninth would run into them. Captions sit one unit lower than the
  // fields because they are 8 units tall against 10.
  int top = 7;
  for (const Row& row : left) {
    c.push_back(Label(Rect{7, top + 1, 92, 8}, row.label));
    c.push_back(Field(row.id, Rect{101, top, 140, 10}));
    top += 12;
  }
  top = 7;
  for (const Row& row : right) {
    c.push_back(Label(Rect{248, top + 1, 70, 8}, row.label));
    c.push_back(Field(row.id, Rect{320, top, 49, 10}));
    top += 12;
  }
  c.push_back(Group(Rect{7, 106, 200, 48}, "Rendering intent"));
  const char* intents[] = {"Perceptual", "Relative", "Saturation", "Absolute"};
  // The buttons fill a two by two grid, and the id is the first id plus the intent's number, so
  // the order of the names must not change. For i = 3, Absolute gets id 2295 at x = 15 + 96 = 111,
  // y = 120 + 16 = 136. Only the first button carries the group and tab stop bits, which makes the
  // four one group.
  for (int i = 0; i < 4; ++i)
    c.push_back(Control(kPerceptualRadio + i, ControlKind::kRadioButton,
                        Rect{15 + 96 * (i % 2), 120 + 16 * (i / 2), 80, 10}, intents[i],
                        i == 0 ? dialogs::kGroup | dialogs::kTabStop : 0u));
  c.push_back(Group(Rect{214, 106, 155, 48}, "Media type"));
  c.push_back(
      Control(kReflectiveBox, ControlKind::kCheckBox, Rect{222, 120, 140, 10}, "Ref/(Trans)"));
  c.push_back(
      Control(kGlossyBox, ControlKind::kCheckBox, Rect{222, 136, 140, 10}, "Glossy/(Matte)"));
  return page;
}

// Twenty rows in two columns of ten: index, signature, size and the ">>" button.
DialogTemplate TagTablePage(int id, std::string title, int firstIndex, int signatureId, int sizeId,
                            int buttonId) {
  // Each id parameter is the first of kTagRows consecutive ids. The bases in ViewerIds.h lie
  // exactly 20 apart for the two pages (2296 and 2316, 2355 and 2375, 2420 and 2440), so raising
  // kTagRows without moving them would make the ranges overlap.
  DialogTemplate page = Dialog(id, std::move(title), 282, 170);
  auto& c = page.controls;
  for (int column = 0; column < 2; ++column) {
    const int x = 7 + 142 * column;
    c.push_back(Label(Rect{x, 7, 16, 8}, "No."));
    c.push_back(Label(Rect{x + 20, 7, 30, 8}, "Tag"));
    c.push_back(Label(Rect{x + 54, 7, 50, 8}, "Size"));
  }
  // Row r goes to column r / 10 and line r % 10. Row 13 stands at x = 149, top = 20 + 14 * 3 = 62,
  // with signature id signatureId + 13, and is numbered 13 on the first page and 33 on the second.
  // The tenth line's button ends at 158, within the height of 170.
  for (int r = 0; r < kTagRows; ++r) {
    const int x = 7 + 142 * (r / 10);
    const int top = 20 + 14 * (r % 10);
    c.push_back(Label(Rect{x, top + 2, 16, 8}, std::to_string(firstIndex + r)));
    c.push_back(Field(signatureId + r, Rect{x + 20, top + 1, 30, 10}));
    c.push_back(Field(sizeId + r, Rect{x + 54, top + 1, 50, 10}));
    // The row can be recovered from a pressed button by subtracting buttonId from its id.
    c.push_back(Button(buttonId + r, Rect{x + 108, top, 20, 12}, ">>"));
  }
  return page;
}

// Yes and No carry the message box answer ids, so the prompt ends with the same values as a plain
// question would.
DialogTemplate SavePrompt() {
  DialogTemplate prompt = Dialog(kSavePrompt, "View Profile-----------edit & save", 240, 80);
  auto& c = prompt.controls;
  c.push_back(Label(Rect{7, 9, 226, 8}, " You have changed Profile! Save it?"));
  // This id has the same number as the curve editor's kEditButton, 2480. Ids need to be unique
  // only within one dialog, so an id must be looked up in the dialog it belongs to.
  c.push_back(Control(kSaveNameField, ControlKind::kEdit, Rect{7, 25, 170, 13}));
  c.push_back(Button(kBrowseButton, Rect{183, 24, 50, 14}, "&Browse"));
  c.push_back(Button(kIdYes, Rect{69, 59, 50, 14}, "&Yes", dialogs::kDefaultButton));
  c.push_back(Button(kIdNo, Rect{126, 59, 50, 14}, "&No"));
  c.push_back(Button(dialogs::kIdHelp, Rect{183, 59, 50, 14}, "&Help", dialogs::kHidden));
  return prompt;
}

// The graph is a picture of 182 × 170 units, room for its 256 × 256 pixels and a margin.
DialogTemplate CurveEditor() {
  // The graph fills the left side, the readings and the curve type the right, and the commands the
  // bottom row.
  DialogTemplate editor =
      Dialog(kCurveEditor, "Tintara   -----   Edit/View Profile Tag 'curv' Type", 360, 212);
  auto& c = editor.controls;
  c.push_back(Graph(kTagGraph, Rect{7, 7, 182, 170}));
  c.push_back(Label(Rect{196, 8, 40, 8}, "Items:"));
  c.push_back(Field(kItemsField, Rect{238, 7, 50, 10}));
  c.push_back(Label(Rect{196, 23, 40, 8}, "Input:"));
  // The style passed here replaces Control's default, hence the repeated kTabStop beside kNumber.
  // The spin control that follows is placed one unit to the right of this field, which ends at
  // 278.
  c.push_back(Control(kInputField, ControlKind::kEdit, Rect{238, 21, 40, 12}, "",
                      dialogs::kTabStop | dialogs::kNumber));
  c.push_back(Control(kInputSpin, ControlKind::kSpin, Rect{279, 21, 10, 12}));
  c.push_back(Label(Rect{196, 38, 40, 8}, "Output:"));
  c.push_back(Field(kOutputField, Rect{238, 37, 50, 10}));
  c.push_back(Label(Rect{196, 52, 40, 8}, "Gamma:"));
  c.push_back(Field(kGammaField, Rect{238, 51, 50, 10}));
  c.push_back(Label(Rect{196, 66, 40, 8}, "2 Points:"));
  c.push_back(Field(kFirstPointField, Rect{238, 65, 50, 10}));
  c.push_back(Field(kSecondPointField, Rect{292, 65, 50, 10}));
  c.push_back(Group(Rect{196, 80, 157, 62}, "Curve type"));
  // The display order is not the order of the ids (2462, 2465, 2463, 2466), so ids and captions
  // come from two parallel arrays that must be kept in step.
  const int radios[] = {kIdentityRadio, kGammaRadio, kTwoPointRadio, kPointsRadio};
  const char* names[] = {"Line(slope 1.0)", "Gamma", "Line(2 points)", "Points Defined"};
  // Every button passes its own style, so none gets the default tab stop; the first opens the
  // group the other three belong to. The last one ends at 92 + 36 + 10 = 138, inside the box,
  // which ends at 142.
  for (int i = 0; i < 4; ++i)
    c.push_back(Control(radios[i], ControlKind::kRadioButton, Rect{204, 92 + 12 * i, 140, 10},
                        names[i], i == 0 ? dialogs::kGroup : 0u));
  c.push_back(Control(kThreeChannelBox, ControlKind::kCheckBox, Rect{196, 150, 157, 10},
                      "Same curve for all three channels"));
  c.push_back(Button(kEditButton, Rect{7, 191, 50, 14}, "&Edit"));
  c.push_back(Button(kSaveButton, Rect{64, 191, 50, 14}, "&Save"));
  c.push_back(Button(kUndoButton, Rect{121, 191, 50, 14}, "&Undo"));
  // Close uses the OK id and is the default button; the viewers below end the same way.
  c.push_back(Button(dialogs::kIdOk, Rect{246, 191, 50, 14}, "&Close", dialogs::kDefaultButton));
  c.push_back(Button(dialogs::kIdHelp, Rect{303, 191, 50, 14}, "&Help", dialogs::kHidden));
  return editor;
}

// The diagram's picture has room for its 250 × 250-pixel square and the axis labels.
DialogTemplate XyzViewer() {
  DialogTemplate viewer =
      Dialog(kXyzViewer, "Tintara   -----   View/Edit Profile Tag('XYZ ' Type)", 290, 214);
  auto& c = viewer.controls;
  c.push_back(Label(Rect{7, 7, 194, 8}, "Tag Type:  'XYZ '"));
  // The graph id is shared with the curve editor, but the area differs: 196 × 178 units here
  // against 182 × 170 there.
  c.push_back(Graph(kTagGraph, Rect{7, 20, 196, 178}));
  const int fields[] = {kXField, kYField, kZField};
  const char* names[] = {"X:", "Y:", "Z:"};
  // The three value rows are 16 units apart, with fields at 21, 37 and 53. The two arrays are
  // matched by position.
  for (int i = 0; i < 3; ++i) {
    c.push_back(Label(Rect{210, 22 + 16 * i, 12, 8}, names[i]));
    c.push_back(Field(fields[i], Rect{224, 21 + 16 * i, 59, 10}));
  }
  c.push_back(Button(dialogs::kIdOk, Rect{233, 193, 50, 14}, "&Close", dialogs::kDefaultButton));
  return viewer;
}

// Text of unknown length goes into a read-only, multi-line edit control rather than a Field. The
// tab stop is named again because the explicit style drops the default, and it keeps the box
// reachable from the keyboard.
ControlTemplate TextBox(int id, Rect rect) {
  return Control(id, ControlKind::kEdit, rect, "",
                 dialogs::kTabStop | dialogs::kReadOnly | dialogs::kMultiLine);
}

DialogTemplate TextViewer() {
  DialogTemplate viewer = Dialog(kTextViewer, "Tintara --- View/Edit Profile('text')", 280, 178);
  auto& c = viewer.controls;
  // This label has an id of its own because its text names the type of the tag being shown; 'text'
  // is merely what it says at first.
  c.push_back(Label(Rect{7, 7, 120, 8}, "Tag Type: 'text'", kTextTypeLabel));
  c.push_back(Label(Rect{7, 23, 50, 8}, "Text Length:"));
  c.push_back(Field(kTextLengthField, Rect{60, 22, 60, 10}));
  c.push_back(Label(Rect{7, 38, 30, 8}, "Text:"));
  c.push_back(TextBox(kTextField, Rect{7, 50, 266, 100}));
  c.push_back(Button(dialogs::kIdOk, Rect{223, 157, 50, 14}, "&Close", dialogs::kDefaultButton));
  return viewer;
}

// The three parts of a description are stacked as boxes of one layout: an optional code, a length
// and a read-only text.
DialogTemplate DescriptionViewer() {
  DialogTemplate viewer =
      Dialog(kDescriptionViewer, "Tintara   -----   View/Edit Profile('desc' type)", 320, 221);
  auto& c = viewer.controls;
  c.push_back(Label(Rect{7, 7, 120, 8}, "Tag Type:  'desc'"));
  // Zero can stand for a missing code because none of the code fields has that id.
  struct Part {
    const char* title;
    int code;  // 0: the part has no code
    int length;
    int text;
  };
  const Part parts[] = {
      {"7 bit ASCII invariant profile description", 0, kAsciiLengthField, kAsciiTextField},
      {"Unicode language", kUnicodeCodeField, kUnicodeLengthField, kUnicodeTextField},
      {"ScriptCode", kScriptCodeField, kScriptLengthField, kScriptTextField}};
  int top = 20;
  // The boxes start at 20, 80 and 140. Each is 56 units tall with a gap of 4, so the last ends at
  // 196, just above the Close button at 200.
  for (const Part& part : parts) {
    c.push_back(Group(Rect{7, top, 306, 56}, part.title));
    int x = 14;
    // With a code the length moves 96 units to the right, from 14 to 110; without one it takes the
    // code's place at the left.
    if (part.code != 0) {
      c.push_back(Label(Rect{x, top + 13, 24, 8}, "Code:"));
      c.push_back(Field(part.code, Rect{x + 26, top + 12, 60, 10}));
      x += 96;
    }
    c.push_back(Label(Rect{x, top + 13, 30, 8}, "Length:"));
    c.push_back(Field(part.length, Rect{x + 32, top + 12, 40, 10}));
    c.push_back(TextBox(part.text, Rect{14, top + 26, 292, 24}));
    top += 60;
  }
  c.push_back(Button(dialogs::kIdOk, Rect{263, 200, 50, 14}, "&Close", dialogs::kDefaultButton));
  return viewer;
}

DialogTemplate LutGeneralPage() {
  DialogTemplate page = Dialog(kLutGeneralPage, "General Information", 288, 184);
  auto& c = page.controls;
  const char* labels[] = {"Tag Type:",    "Input Channels:", "Output Channels:",
                          "Grid Points:", "Input Entries:",  "Output Entries:"};
  // The six fields have consecutive ids from kLutTypeField, 1000 to 1005, so the captions must
  // stay in the order in which ViewerIds.h lists those ids.
  for (int i = 0; i < 6; ++i) {
    c.push_back(Label(Rect{7, 11 + 16 * i, 66, 8}, labels[i]));
    c.push_back(Field(kLutTypeField + i, Rect{75, 10 + 16 * i, 40, 10}));
  }
  c.push_back(Group(Rect{126, 7, 155, 72}, "Matrix"));
  // The nine cells are numbered row by row. Cell 5 is the third of the second row: id 1015, x =
  // 134 + 96 = 230, y = 22 + 18 = 40.
  for (int i = 0; i < 9; ++i)
    c.push_back(Field(kLutMatrixField + i, Rect{134 + 48 * (i % 3), 22 + 18 * (i / 3), 44, 10}));
  return page;
}

// Serves both the input and the output table. The two pages have identical control ids and differ
// only in dialog id and title, so code handling them has to tell them apart by the page, not by
// the control.
DialogTemplate LutTablePage(int id, std::string title) {
  DialogTemplate page = Dialog(id, std::move(title), 288, 184);
  auto& c = page.controls;
  c.push_back(Graph(kLutGraph, Rect{7, 7, 182, 170}));
  c.push_back(Label(Rect{196, 11, 44, 8}, "Channel:"));
  c.push_back(Field(kLutChannelField, Rect{242, 10, 39, 10}));
  c.push_back(Label(Rect{196, 27, 44, 8}, "Data Index:"));
  c.push_back(Control(kLutIndexField, ControlKind::kEdit, Rect{242, 25, 28, 12}, "",
                      dialogs::kTabStop | dialogs::kNumber));
  c.push_back(Control(kLutIndexSpin, ControlKind::kSpin, Rect{271, 25, 10, 12}));
  c.push_back(Label(Rect{196, 43, 44, 8}, "Data Value:"));
  c.push_back(Field(kLutValueField, Rect{242, 42, 39, 10}));
  c.push_back(Label(Rect{196, 59, 44, 8}, "In memory:"));
  c.push_back(Field(kLutMemoryField, Rect{242, 58, 39, 10}));
  c.push_back(Button(kLutNextChannelButton, Rect{196, 76, 85, 14}, "Next Channel"));
  return page;
}

// Four inputs and four outputs are laid out in every case, since the template is built without
// knowing a tag. The captions have ids as well, so that a whole row, caption included, can be
// addressed by its channel number.
DialogTemplate LutClutPage() {
  DialogTemplate page = Dialog(kLutClutPage, "CLUT Table", 288, 184);
  auto& c = page.controls;
  // Input ids count from 0 and captions from 1: i = 2 gives "Input 3:" with label id 1032 and
  // trackbar id 1002 at top 52. The fourth trackbar ends at 92, above the column heads at 100.
  for (int i = 0; i < kLutClutInputs; ++i) {
    c.push_back(Label(Rect{7, 13 + 22 * i, 34, 8}, "Input " + std::to_string(i + 1) + ":",
                      kLutInputLabel + i));
    c.push_back(Control(kLutTrackbar + i, ControlKind::kTrackbar, Rect{44, 8 + 22 * i, 237, 18}));
  }
  c.push_back(Label(Rect{50, 100, 50, 8}, "Value"));
  c.push_back(Label(Rect{110, 100, 50, 8}, "In memory"));
  // Each output row uses the same offset in three id ranges. For k = 3 these are value 1013,
  // memory 1023 and label 1043, with the fields at top 159.
  for (int k = 0; k < kLutClutOutputs; ++k) {
    c.push_back(Label(Rect{7, 115 + 15 * k, 40, 8}, "Output " + std::to_string(k + 1) + ":",
                      kLutOutputLabel + k));
    c.push_back(Field(kLutNodeValueField + k, Rect{50, 114 + 15 * k, 50, 10}));
    c.push_back(Field(kLutNodeMemoryField + k, Rect{110, 114 + 15 * k, 50, 10}));
  }
  return page;
}

}  // namespace

// Builds all templates anew on each call and returns them by value. The second tag page starts its
// numbering at 20, which must equal kTagRows for the rows to continue from the first page's last
// index, 19.
std::vector<DialogTemplate> ViewerTemplates() {
  return {OpenPage(),
          HeaderPage(),
          TagTablePage(kTagTablePage1, "Tag Table 1", 0, kTagSignatureField1, kTagSizeField1,
                       kTagOpenButton1),
          TagTablePage(kTagTablePage2, "Tag Table 2", 20, kTagSignatureField2, kTagSizeField2,
                       kTagOpenButton2),
          SavePrompt(),
          CurveEditor(),
          XyzViewer(),
          TextViewer(),
          DescriptionViewer(),
          LutGeneralPage(),
          LutTablePage(kLutInputPage, "Input Table"),
          LutClutPage(),
          LutTablePage(kLutOutputPage, "Output Table")};
}

}  // namespace resources
