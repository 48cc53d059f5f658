#include "viewer/SavePrompt.h"

#include "platform/Exception.h"
#include "platform/FrontEnd.h"
#include "platform/ReplacingFile.h"
#include "resources/dialogs/ViewerIds.h"
#include "viewer/OpenPage.h"

namespace viewer {
namespace {

using namespace resources;

}  // namespace

std::string SaveName(const std::string& typed) {
  if (typed.find(".icp") == std::string::npos && typed.find(".icm") == std::string::npos)
    return typed + ".icp";
  return typed;
}

SavePrompt::SavePrompt(icc::IccProfile& profile) : Dialog(kSavePrompt), profile_(profile) {}

bool SavePrompt::OnInitDialog() {
  Enable(kIdYes, false);
  return true;
}

void SavePrompt::OnEditChange(int id) {
  if (id == kSaveNameField) Enable(kIdYes, !Text(kSaveNameField).empty());
}

void SavePrompt::OnCommand(int id) {
  if (id == kBrowseButton) {
    Browse();
  } else if (id == kIdYes) {
    Save();
  } else if (id == kIdNo) {
    EndDialog(kIdNo);
  }
}

void SavePrompt::Browse() {
  platform::FileChoice choice;
  choice.open = false;
  choice.filter = kProfileFilter;
  const std::optional<std::string> path = platform::ChooseFile(choice);
  if (!path || !IsAcceptedBrowsedPath(*path)) return;
  SetText(kSaveNameField, *path);
  Enable(kIdYes, true);
}

// The profile replaces the file whole, so a failed save leaves any earlier file as it was. A
// name that cannot be created or written keeps the prompt open for another one.
void SavePrompt::Save() {
  const std::string typed = Text(kSaveNameField);
  if (typed.empty()) return;
  platform::ReplacingFile file;
  if (!file.Open(SaveName(typed))) return;
  try {
    if (profile_.Write(file) != icc::kOk) return;
    file.Commit();
  } catch (const platform::FileException&) {
    return;
  }
  EndDialog(kIdYes);
}

}  // namespace viewer
