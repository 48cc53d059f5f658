/*
 * Runs the dialog that registers profile files in the system configuration, ColorSys.ccs. One half
 * browses folders, with ChangeFolder refilling the lists whenever the folder or the filter
 * changes; the other shows the registered profiles as a tree under three class roots. AddTo and
 * Delete change only the configuration in memory and have FillClass redraw the class concerned,
 * while writing to disk waits for OnOK. If the configuration cannot be loaded, config stays null:
 * browsing still works, but adding and deleting do nothing.
 */
#include "select/ChooseProfileDlg.h"

#include <filesystem>

#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/DialogIds.h"
#include "resources/dialogs/SelectIds.h"
#include "select/FileBrowser.h"
#include "select/ProfileRegistration.h"
#include "select/SelectionMessages.h"
#include "wizard/WizardPage.h"
#include "wizard/WizardState.h"

namespace selection {
namespace {

using namespace resources;
using colour_system::SystemProfileConfig;

int Run() {
  CChooseProfileDlg dialog;
  return dialog.DoModal();
}

// Constructing this object at program start ties the template id to Run, so the dialog can be
// opened by its number.
const dialogs::PageRegistration kRegistration{kProfileFolderTemplate, Run};

// A folder's depth below "/", for indenting the folder list as a hierarchy.
std::string Indent(std::size_t depth) {
  return std::string(2 * depth, ' ');
}

}  // namespace

CChooseProfileDlg::CChooseProfileDlg() : Dialog(kProfileFolderTemplate) {}

// The filter and place lists are filled before the first ChangeFolder, which picks the drive box
// entry from places_.
bool CChooseProfileDlg::OnInitDialog() {
  Enable(kAddToButton, false);
  Enable(kDeleteButton, false);
  Enable(dialogs::kIdOk, false);
  fileSelected = false;

  ClearItems(kFileTypeBox);
  for (const auto& [name, pattern] : kFileTypes) AddItem(kFileTypeBox, name);
  SetSelection(kFileTypeBox, 0);
  places_ = SystemPlaces();
  ClearItems(kDriveBox);
  for (const std::string& place : places_) AddItem(kDriveBox, place);
  const std::string colourFolder = wizard::RunColourFolder();
  std::error_code error;
  // The path is made absolute and normalised because the drive box is chosen by comparing path
  // prefixes. If the folder cannot be opened, the root is shown instead.
  if (!ChangeFolder(std::filesystem::absolute(colourFolder, error).lexically_normal().string()))
    ChangeFolder("/");

  config = std::make_unique<SystemProfileConfig>(platform::JoinPath(colourFolder, "ColorSys.ccs"));
  ClearTree(kProfileTree);
  // A failed load still returns true and leaves the dialog open, with an empty tree and a null
  // config.
  if (config->Load() != colour_system::kOk) {
    Warn(resources::kCannotReadTintaraFile);
    config.reset();
    return true;
  }
  config->Check();
  BuildTree();
  return true;
}

// The folder is checked before anything is changed, so on failure the old folder and its lists
// stay as they were. Calling it with the current folder lists it again under a new filter_.
bool CChooseProfileDlg::ChangeFolder(const std::string& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    platform::ShowMessage("Tintara cannot open the folder " + folder + ".",
                          platform::Icon::kExclamation, platform::Buttons::kOk);
    return false;
  }
  folder_ = folder;
  SetText(kFolderText, folder_);
  ClearItems(kFileList);
  for (const std::string& name : MatchingFiles(folder_, filter_)) AddItem(kFileList, name);
  // Putting the pattern into the name field is what lets OnOK recognise it as the list's own and
  // finish. The refilled list has no chosen file, so adding is blocked until one is picked.
  SetText(kFileNameField, filter_);
  fileSelected = false;
  Enable(kAddToButton, false);

  // folderPaths_ runs parallel to the folder list: first the chain down to the open folder, then
  // its subfolders. With a chain of three, the rows are indented by 0, 2 and 4 spaces, all
  // subfolders by 6, and row 2 is selected.
  folderPaths_ = FolderChain(folder_);
  const std::size_t depth = folderPaths_.size();
  for (const std::string& name : Subfolders(folder_))
    folderPaths_.push_back(platform::JoinPath(folder_, name));
  ClearItems(kFolderList);
  for (std::size_t i = 0; i < folderPaths_.size(); ++i) {
    const std::filesystem::path path(folderPaths_[i]);
    // The first entry is shown whole, since filename() of a root path is empty.
    const std::string name = i == 0 ? folderPaths_[i] : path.filename().string();
    AddItem(kFolderList, Indent(std::min(i, depth)) + name);
  }
  SetSelection(kFolderList, static_cast<int>(depth) - 1);

  // The drive box shows the place that holds the folder: the longest one it starts with.
  int place = -1;
  // With places "/" and "/media/disk", the folder "/media/disk/icc" selects the second as the
  // longer match. The added slash keeps "/media/disk2" from matching it.
  for (std::size_t i = 0; i < places_.size(); ++i) {
    const std::string& at = places_[i];
    const bool holds = at == "/" || folder_ == at || folder_.starts_with(at + "/");
    if (holds && (place < 0 || at.size() > places_[static_cast<std::size_t>(place)].size()))
      place = static_cast<int>(i);
  }
  SetSelection(kDriveBox, place);
  return true;
}

// The roots must exist before FillClass runs, because it finds a class's children by the root's
// handle.
void CChooseProfileDlg::BuildTree() {
  inputRoot = InsertTreeItem(kProfileTree, 0, "Input");
  displayRoot = InsertTreeItem(kProfileTree, 0, "Display");
  outputRoot = InsertTreeItem(kProfileTree, 0, "Output");
  for (int kind = colour_system::kInputKind; kind <= colour_system::kOutputKind; ++kind)
    FillClass(kind);
}

int CChooseProfileDlg::RootOf(int kind) const {
  return kind == colour_system::kInputKind     ? inputRoot
         : kind == colour_system::kDisplayKind ? displayRoot
                                               : outputRoot;
}

// The class's children anew from the configuration: its names in order, data 1, 2, ....
void CChooseProfileDlg::FillClass(int kind) {
  const int root = RootOf(kind);
  std::vector<int> children;
  // The handles are collected first, since deleting an item while walking treeItems would change
  // the list under the loop.
  for (const dialogs::TreeItem& item : Control(kProfileTree)->treeItems)
    if (item.parent == root) children.push_back(item.handle);
  for (int child : children) DeleteTreeItem(kProfileTree, child);
  // The data is the index plus 1, which Delete turns back. Removing the second of three names
  // shifts the third to index 1, so the class is renumbered as a whole.
  for (int i = 0; i < config->Count(kind); ++i)
    InsertTreeItem(kProfileTree, root, config->GetName(kind, i), i + 1);
}

// Works one way only: once Finish is enabled, later calls return at once.
void CChooseProfileDlg::EnableFinish() {
  if (finishEnabled) return;
  finishEnabled = true;
  Enable(dialogs::kIdOk, true);
}

void CChooseProfileDlg::OnSelectionChange(int id) {
  if (id == kFileList) {
    EnableFinish();
    const int selected = Selection(kFileList);
    if (selected < 0) return;
    SetText(kFileNameField, Control(kFileList)->items[static_cast<std::size_t>(selected)]);
    fileSelected = true;
    // A chosen file can be added only when there is a configuration to add it to.
    Enable(kAddToButton, config != nullptr);
  } else if (id == kFolderList) {
    EnableFinish();
  } else if (id == kFileTypeBox) {
    const int selected = Selection(kFileTypeBox);
    if (selected < 0 || selected >= static_cast<int>(std::size(kFileTypes))) return;
    filter_ = kFileTypes[selected].second;
    ChangeFolder(folder_);
  } else if (id == kDriveBox) {
    const int selected = Selection(kDriveBox);
    if (selected >= 0) ChangeFolder(places_[static_cast<std::size_t>(selected)]);
  }
}

// A folder opens on a double-click or Enter, not when a click or an arrow key selects it.
bool CChooseProfileDlg::OnItemActivate(int id) {
  const int selected = Selection(kFolderList);
  if (id != kFolderList || selected < 0) return false;
  ChangeFolder(folderPaths_[static_cast<std::size_t>(selected)]);
  return true;
}

// A name typed into the file name field counts as a choice in the file list: Finish, and
// with it Enter, answers from then on (Enter on a pattern lists its files).
void CChooseProfileDlg::OnEditChange(int id) {
  if (id == kFileNameField) EnableFinish();
}

void CChooseProfileDlg::OnTreeSelectionChange(int id) {
  if (id != kProfileTree) return;
  EnableFinish();
  // A class root enables the button too; Delete itself turns roots away.
  Enable(kDeleteButton, TreeSelection(kProfileTree) != 0);
}

void CChooseProfileDlg::OnCommand(int id) {
  if (id == kAddToButton) AddTo();
  if (id == kDeleteButton) Delete();
}

// A name longer than the field takes is refused as a file that cannot be opened, rather than
// cut: the cut name could name another file.
void CChooseProfileDlg::AddTo() {
  if (!fileSelected || config == nullptr) return;
  const std::string name = Text(kFileNameField);
  if (name.size() > kMaxAddedName) {
    Warn(resources::kCannotOpenFileCorrectly);
    return;
  }
  // A kind of 0 means nothing was registered, so the tree and the selection stay as they are.
  // Otherwise the kind tells which class to refill.
  const Registration added = RegisterProfile(*config, platform::JoinPath(folder_, name));
  if (added.kind == 0) return;
  FillClass(added.kind);
  config->SetModified(true);
  Enable(kAddToButton, false);
  fileSelected = false;
}

void CChooseProfileDlg::Delete() {
  const int handle = TreeSelection(kProfileTree);
  const dialogs::TreeItem* item = FindTreeItem(kProfileTree, handle);
  // Roots have parent 0 and are not profiles, so they are never removed.
  if (item == nullptr || item->parent == 0 || config == nullptr) return;
  const int kind = item->parent == inputRoot     ? colour_system::kInputKind
                   : item->parent == displayRoot ? colour_system::kDisplayKind
                                                 : colour_system::kOutputKind;
  config->RemoveAt(kind, static_cast<int>(item->data) - 1);
  FillClass(kind);
  Enable(kDeleteButton, false);
}

// Enter on a newly typed pattern ("*.icc") lists the files it matches, as a file dialog
// does, rather than finishing; with the list's own pattern in the field it finishes.
void CChooseProfileDlg::OnOK() {
  const std::string typed = Text(kFileNameField);
  if (typed != filter_ && typed.find_first_of("*?") != std::string::npos) {
    filter_ = typed;
    ChangeFolder(folder_);
    return;
  }
  // The order of the conditions matters: the question appears only for a modified configuration,
  // and Save runs only after Yes. No goes on to finish without saving, while a failed save keeps
  // the dialog open with the changes still in memory.
  if (config != nullptr && config->IsModified() &&
      platform::ShowMessage(resources::kSaveItemsQuestion, platform::Icon::kQuestion,
                            platform::Buttons::kYesNo) == platform::Answer::kYes &&
      config->Save() != colour_system::kOk) {
    platform::ShowMessage("Tintara could not save " + config->ConfigPath() +
                              "; the registered profiles are as they were.",
                          platform::Icon::kStop, platform::Buttons::kOk);
    return;
  }
  EndDialog(dialogs::kIdOk);
  AskForOtherFunctions();
}

// Any answer but Yes keeps the dialog open; leaving this way does not call Save.
void CChooseProfileDlg::OnCancel() {
  if (platform::ShowMessage(resources::kExitQuestion, platform::Icon::kExclamation,
                            platform::Buttons::kYesNo) == platform::Answer::kYes)
    EndDialog(dialogs::kIdCancel);
}

}  // namespace selection
