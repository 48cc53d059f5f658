// The system profile sheet's four pages (a picture and a text, then one page per device class
// with the profile's name, description and creation date) and the "ICC Profile Folder" dialog:
// an old-style file-open part on the left, "&Add To >>" and "<<&Delete" in the middle and the
// tree of registered profiles on the right, Finish and Cancel below it.

#include "resources/dialogs/SelectIds.h"
#include "resources/dialogs/TemplateGroups.h"

namespace resources {
namespace {

using dialogs::ControlKind;
using dialogs::ControlTemplate;
using dialogs::DialogTemplate;
using dialogs::Rect;

// Size shared by all four pages of the sheet, in the same units as the Rects below.
constexpr int kPageWidth = 250;
constexpr int kPageHeight = 140;
constexpr int kFieldLeft = 14;
// Keeps the same margin on both sides: 250 - 2 * 14 = 222 units, so a field runs from 14 to 236.
constexpr int kFieldWidth = kPageWidth - 2 * kFieldLeft;

// The text is taken by value and moved into the template. Style and picture number are left out
// and keep their defaults. All labels share kIdStatic, so none can be picked out by its id.
ControlTemplate Label(Rect rect, std::string text) {
  return {dialogs::kIdStatic, ControlKind::kStaticText, std::move(text), rect};
}

// Sets only what the pages have in common and leaves the controls empty; GeneralPage and
// DevicePage assign the whole list afterwards.
DialogTemplate Page(int id, std::string title) {
  DialogTemplate page;
  page.id = id;
  page.title = std::move(title);
  page.width = kPageWidth;
  page.height = kPageHeight;
  return page;
}

DialogTemplate GeneralPage() {
  DialogTemplate page = Page(kSelectGeneralPage, "General");
  // The picture is kPageHeight - 14 = 126 units high, which leaves 7 above and below, and ends at
  // x = 93. The text starts at 102 and gets 250 - 102 - 7 = 141 units.
  page.controls = {
      {kSelectPicture, ControlKind::kPicture, "", Rect{7, 7, 86, kPageHeight - 14},
       dialogs::kSunken, 2122},
      Label(Rect{102, 20, kPageWidth - 102 - 7, 60},
            "Please select profiles for input device, display device and output device "
            "respectively. If you don't select them,the Tintara will set them as the default."),
  };
  return page;
}

// The three device pages differ only in id and title and carry the same control ids, so a control
// has to be looked up within its own page: kProfileNameBox alone does not tell input from output.
DialogTemplate DevicePage(int id, std::string title) {
  DialogTemplate page = Page(id, std::move(title));
  // The label and box pairs repeat every 36 units, at 16, 52 and 88, with the box 12 below the top
  // of its label. Both edits are read-only; the drop-down list is the one control for making a
  // choice.
  page.controls = {
      Label(Rect{kFieldLeft, 16, kFieldWidth, 10}, "Proile Name:"),
      {kProfileNameBox, ControlKind::kComboBox, "", Rect{kFieldLeft, 28, kFieldWidth, 12},
       dialogs::kDropDownList | dialogs::kTabStop | dialogs::kGroup},
      Label(Rect{kFieldLeft, 52, kFieldWidth, 10}, "Description:"),
      {kProfileDescription, ControlKind::kEdit, "", Rect{kFieldLeft, 64, kFieldWidth, 12},
       dialogs::kReadOnly},
      Label(Rect{kFieldLeft, 88, kFieldWidth, 10}, "Creation Date:"),
      {kProfileDate, ControlKind::kEdit, "", Rect{kFieldLeft, 100, kFieldWidth, 12},
       dialogs::kReadOnly},
  };
  return page;
}

constexpr int kFolderWidth = 400;
constexpr int kFolderHeight = 164;
constexpr int kFilesLeft = 7;
constexpr int kFilesWidth = 92;
// Each column starts 8 units after the one before it ends: files at 7, folders at 107, the buttons
// at 215, the tree at 279. The tree takes the rest, 400 - 7 - 279 = 114, so widening another
// column narrows it.
constexpr int kFoldersLeft = kFilesLeft + kFilesWidth + 8;
constexpr int kFoldersWidth = 100;
constexpr int kMiddleLeft = kFoldersLeft + kFoldersWidth + 8;
constexpr int kMiddleWidth = 56;
constexpr int kTreeLeft = kMiddleLeft + kMiddleWidth + 8;
constexpr int kTreeWidth = kFolderWidth - 7 - kTreeLeft;
// 164 - 7 - 14 = 143: a button of 14 units above a margin of 7. The tree ends at 18 + 114 = 132,
// clear of this row.
constexpr int kButtonTop = kFolderHeight - 7 - 14;

DialogTemplate ProfileFolderDialog() {
  DialogTemplate dialog;
  dialog.id = kProfileFolderTemplate;
  dialog.title = "ICC Profile Folder";
  dialog.width = kFolderWidth;
  dialog.height = kFolderHeight;
  // With kGroup included, each control that uses this style starts a group of its own. Cancel
  // takes kTabStop alone and so stays in the group that Finish opens.
  const std::uint32_t tab = dialogs::kTabStop | dialogs::kGroup;
  dialog.controls = {
      Label(Rect{kFilesLeft, 7, kFilesWidth, 10}, "File &name:"),
      {kFileNameField, ControlKind::kEdit, "", Rect{kFilesLeft, 18, kFilesWidth, 12}, tab},
      {kFileList, ControlKind::kListBox, "", Rect{kFilesLeft, 34, kFilesWidth, 76}, tab},
      Label(Rect{kFoldersLeft, 7, kFoldersWidth, 10}, "&Folders:"),
      {kFolderText, ControlKind::kStaticText, "", Rect{kFoldersLeft, 20, kFoldersWidth, 10}},
      {kFolderList, ControlKind::kListBox, "", Rect{kFoldersLeft, 34, kFoldersWidth, 76}, tab},
      Label(Rect{kFilesLeft, 116, kFilesWidth, 10}, "List files of &type:"),
      {kFileTypeBox, ControlKind::kComboBox, "", Rect{kFilesLeft, 127, kFilesWidth, 12},
       tab | dialogs::kDropDownList},
      Label(Rect{kFoldersLeft, 116, kFoldersWidth, 10}, "Dri&ves:"),
      {kDriveBox, ControlKind::kComboBox, "", Rect{kFoldersLeft, 127, kFoldersWidth, 12},
       tab | dialogs::kDropDownList},
      {kAddToButton, ControlKind::kPushButton, "&Add To >>",
       Rect{kMiddleLeft, 50, kMiddleWidth, 14}, tab},
      {kDeleteButton, ControlKind::kPushButton, "<<&Delete",
       Rect{kMiddleLeft, 72, kMiddleWidth, 14}, tab},
      Label(Rect{kTreeLeft, 7, kTreeWidth, 10}, "Profiles Included:"),
      {kProfileTree, ControlKind::kTreeView, "", Rect{kTreeLeft, 18, kTreeWidth, 114}, tab},
      {dialogs::kIdOk, ControlKind::kPushButton, "Finish",
       Rect{kFolderWidth - 7 - 50 - 6 - 50, kButtonTop, 50, 14}, tab | dialogs::kDefaultButton},
      {dialogs::kIdCancel, ControlKind::kPushButton, "Cancel",
       Rect{kFolderWidth - 7 - 50, kButtonTop, 50, 14}, dialogs::kTabStop},
  };
  return dialog;
}

}  // namespace

std::vector<DialogTemplate> SelectTemplates() {
  return {GeneralPage(), DevicePage(kSelectInputPage, "Input"),
          DevicePage(kSelectDisplayPage, "Display Device"), DevicePage(kSelectOutputPage, "Output"),
          ProfileFolderDialog()};
}

}  // namespace resources
