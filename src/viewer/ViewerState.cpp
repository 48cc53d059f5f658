#include "viewer/ViewerState.h"

#include <new>

#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/dialogs/Dialog.h"
#include "resources/StringTable.h"
#include "viewer/EditProfileSheet.h"
#include "viewer/SavePrompt.h"
#include "wizard/WizardState.h"

namespace viewer {
namespace {

void Show(int message) {
  platform::ShowMessage(message, platform::Icon::kExclamation, platform::Buttons::kOk);
}

}  // namespace

// The file is opened for writing too, as a check that the user may change it; it is never
// written: a changed profile is saved under the name the save prompt asks for.
void OpenAndView() {
  wizard::ViewerState& state = wizard::TheViewerState();
  try {
    state.viewedProfile = std::make_unique<icc::IccProfile>();
  } catch (const std::bad_alloc&) {
    Show(resources::kMemoryError);
    return;
  }
  platform::File file;
  if (!file.Open(state.viewedPath, platform::File::Mode::kReadWrite)) {
    state.viewedProfile.reset();
    Show(resources::kOpenProfileFailed);
    return;
  }
  int read = icc::kMalformed;
  try {
    read = state.viewedProfile->Read(file);
  } catch (const platform::FileException&) {
  }
  if (read != icc::kOk) {
    state.viewedProfile.reset();
    Show(resources::kReadProfileFailed);
    return;
  }
  {
    CEditProfileSheet sheet(*state.viewedProfile);
    if (sheet.DoModal() == dialogs::kIdOk && sheet.Modified()) {
      SavePrompt prompt(*state.viewedProfile);
      prompt.DoModal();
    }
  }
  state.viewedProfile.reset();
}

}  // namespace viewer
