// VCMSDLL: the host's entry to the colour manager. It runs the pages through the dialog front
// end a program has set (tests, the gallery); otherwise through the desktop front end beside
// this library, installed for the run and taken away on every way out.

#include <memory>
#include <optional>
#include <string>

#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "platform/dialogs/DialogFrontEnd.h"
#include "pravex.h"
#include "shell/ColourManager.h"
#include "shell/DesktopFrontEnd.h"

namespace {

// The library's own folder, where the desktop front end lies beside it.
std::string OwnFolder() {
  const std::string folder = platform::FolderOfCode(reinterpret_cast<const void*>(&VCMSDLL));
  return folder.empty() ? "." : folder;
}

}  // namespace

extern "C" int32_t VCMSDLL(const char* hostFolder, const char* tableFolder, char* inputProfile,
                           char* displayProfile, char* outputProfile, int32_t* profilesChanged) {
  try {
    if (dialogs::CurrentDialogFrontEnd() != nullptr)
      return shell::RunColourManager(hostFolder, tableFolder, inputProfile, displayProfile,
                                     outputProfile, profilesChanged);
    std::string reason;
    const std::unique_ptr<dialogs::DesktopSession> session =
        shell::OpenDesktop(OwnFolder(), reason);
    if (session == nullptr) {
      platform::ShowMessage("Tintara cannot open its window: " + reason, platform::Icon::kStop,
                            platform::Buttons::kOk);
      return 0;
    }
    const platform::ScopedFrontEnd messages(session->Messages());
    const dialogs::ScopedDialogFrontEnd dialogs(&session->Dialogs());
    return shell::RunColourManager(hostFolder, tableFolder, inputProfile, displayProfile,
                                   outputProfile, profilesChanged);
  } catch (...) {
    return 0;
  }
}
