#pragma once
// The "ICC Profile Folder" dialog: an old-style file-open part (file name, the folder's
// profile files, its folders, the file type and the places a user keeps files) beside the
// tree of registered profiles under "Input", "Display" and "Output". "&Add To >>" registers
// the chosen file under its class, "<<&Delete" unregisters the chosen child, Finish saves the
// configuration after asking, Cancel leaves it as it was.
//
// The tree keeps each class's children in the configuration's order (by file name,
// descending), and a child's data is its 1-based position there: Delete removes the entry
// at data - 1, so the two orders must agree.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs/Dialog.h"
#include "system/SystemProfileConfig.h"

namespace selection {

inline constexpr const char* kProfileFilter = "*.icm;*.icp";
inline constexpr const char* kProfileFilterName = "ICC Profile(*.icm;*.icp)";
// The file-type box: the system's filter first, then the name most profiles have today, then
// every file.
inline constexpr std::pair<const char*, const char*> kFileTypes[] = {
    {kProfileFilterName, kProfileFilter},
    {"ICC Profile (*.icc)", "*.icc"},
    {"All Files (*.*)", "*"}};
// The longest file name "&Add To >>" takes.
inline constexpr std::size_t kMaxAddedName = 31;

class CChooseProfileDlg : public dialogs::Dialog {
 public:
  CChooseProfileDlg();

  const std::string& Folder() const { return folder_; }
  // Shows `folder`'s files and folders; false (after a message) when it cannot be read.
  bool ChangeFolder(const std::string& folder);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
  void OnSelectionChange(int id) override;
  bool OnItemActivate(int id) override;
  void OnTreeSelectionChange(int id) override;
  void OnEditChange(int id) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void BuildTree();
  void FillClass(int kind);
  int RootOf(int kind) const;
  void EnableFinish();
  void AddTo();
  void Delete();

  std::unique_ptr<colour_system::SystemProfileConfig> config;
  bool fileSelected = false;
  bool finishEnabled = false;
  int displayRoot = 0;
  int inputRoot = 0;
  int outputRoot = 0;

  std::string folder_;
  std::string filter_ = kProfileFilter;   // what the file list shows
  std::vector<std::string> folderPaths_;  // the folder list's items
  std::vector<std::string> places_;       // the drive box's items
};

}  // namespace selection
