/*
 * Loads the profile at the run's viewedPath and later shows it for editing. The two steps share
 * viewedProfile in the run object: a failed open or read resets it, and the viewing step takes
 * null as nothing to show. Opening must therefore come first, and viewing ends by freeing the
 * profile, so another view needs another open.
 */
#include "viewer/ViewerState.h"

#include <cerrno>
#include <cstring>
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

// The text follows the path and a colon in the message, hence the lower case and no full stop. A
// result without its own case gets the general last wording.
std::string ReadProblem(int result) {
  switch (result) {
    case icc::kNotAProfile:
      return "it is not an ICC profile (no 'acsp' at byte 36)";
    case icc::kDirectoryFull:
      return "its first 40 tags were not to be read alone";
    case icc::kNoMemory:
      return "there is not enough memory for its tags";
    case icc::kMalformed:
      return "its tags lie outside the file or overlap";
    default:
      return "the file cannot be read";
  }
}

// The file is opened for writing too, as a check that the user may change it; it is never
// written: a changed profile is saved under the name the save prompt asks for.
bool OpenViewed() {
  wizard::ViewerState& state = wizard::TheViewerState();
  try {
    state.viewedProfile = std::make_unique<icc::IccProfile>();
  } catch (const std::bad_alloc&) {
    Show(resources::kMemoryError);
    return false;
  }
  platform::File file;
  // Cleared so that an errno left by an earlier call is not reported as this failure's reason.
  // Still 0 after a failed Open, it selects the text about the name's length.
  errno = 0;
  if (state.viewedPath.empty() || !file.Open(state.viewedPath, platform::File::Mode::kReadWrite)) {
    state.viewedProfile.reset();
    const char* why = state.viewedPath.empty() ? "no profile name was given"
                      : errno != 0             ? std::strerror(errno)
                                               : "the name is too long";
    platform::ShowMessageWithDetail(
        resources::kOpenProfileFailed,
        state.viewedPath.empty() ? std::string(why) : state.viewedPath + ": " + why);
    return false;
  }
  int read = icc::kMalformed;
  try {
    read = state.viewedProfile->Read(file);
  } catch (const platform::FileException&) {
    read = icc::kMalformed;
  }
  if (read != icc::kOk) {
    state.viewedProfile.reset();
    platform::ShowMessageWithDetail(resources::kReadProfileFailed,
                                    state.viewedPath + ": " + ReadProblem(read));
    return false;
  }
  return true;
}

void ViewOpened() {
  wizard::ViewerState& state = wizard::TheViewerState();
  if (state.viewedProfile == nullptr) return;
  {
    // The inner block destroys the sheet, which was built on the profile, before the reset below
    // frees that profile. The prompt's result is not looked at: the profile goes whatever the user
    // answers.
    CEditProfileSheet sheet(*state.viewedProfile);
    if (sheet.DoModal() == dialogs::kIdOk && sheet.Modified()) {
      SavePrompt prompt(*state.viewedProfile);
      prompt.DoModal();
    }
  }
  state.viewedProfile.reset();
}

}  // namespace viewer
