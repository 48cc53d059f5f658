/*
 * Starts one colour-manager run and turns its outcome into the host's 1 or 0. The shared state is
 * prepared first, then the files of the colour folder are tried, and after that the welcome page
 * and the window are built and the chain of pages runs. A file that does not open ends the run
 * with a message before a page exists. Exceptions stop here and count as 0.
 */
#include "shell/ColourManager.h"

#include <algorithm>
#include <string>

#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "platform/Trace.h"
#include "platform/dialogs/DialogFrontEnd.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/StringTable.h"
#include "resources/dialogs/DialogTemplates.h"
#include "shell/WelcomePage.h"
#include "system/SystemProfileConfig.h"
#include "wizard/WizardState.h"

namespace shell {
namespace {

// Returns false so that a failed test can show the message and leave in one statement.
bool NotReady() {
  platform::ShowMessage(resources::kNotReadyMessage, platform::Icon::kStop, platform::Buttons::kOk);
  return false;
}

// "ColorSys.ccs" must open for reading and for writing; with it open, the configuration fills
// itself with the defaults when it is empty. "DisPreview.ref" must open for reading.
bool ColourFolderReady(const std::string& hostFolder) {
  const std::string colourFolder = platform::ColourFolder(hostFolder);
  const std::string config = platform::JoinPath(colourFolder, "ColorSys.ccs");
  {
    platform::File file;
    if (!file.Open(config, platform::File::Mode::kRead)) return NotReady();
  }
  {
    platform::File file;
    if (!file.Open(config, platform::File::Mode::kReadWrite)) return NotReady();
    colour_system::SystemProfileConfig::InitDefaults(file, hostFolder);
  }
  platform::File preview;
  if (!preview.Open(platform::JoinPath(colourFolder, "DisPreview.ref"),
                    platform::File::Mode::kRead))
    return NotReady();
  return true;
}

// One window for the run, as large as the largest wizard page it may show.
dialogs::ScopedWizardWindow LargestPageWindow() {
  int width = 0;
  int height = 0;
  for (const dialogs::DialogTemplate& page : resources::AllDialogTemplates()) {
    if (!page.IsWizardPage() || !dialogs::IsPageRegistered(page.id)) continue;
    // Width and height grow separately: pages of 300 x 200 and 250 x 240 give 300 x 240, which
    // holds both.
    width = std::max(width, page.width);
    height = std::max(height, page.height);
  }
  return dialogs::ScopedWizardWindow(width, height);
}

}  // namespace

std::int32_t RunColourManager(const char* hostFolder, const char* tableFolder, char* inputProfile,
                              char* displayProfile, char* outputProfile,
                              std::int32_t* profilesChanged) {
  try {
    wizard::StartRun();
    wizard::TheWizardState().useAlternateTablePath = false;
    // A std::string cannot be built from null, so a null folder becomes an empty one here;
    // WelcomePage gets the raw pointer and makes the same test itself.
    if (!ColourFolderReady(hostFolder != nullptr ? hostFolder : "")) return 0;
    platform::Trace("Inside Hueward DLL\n");
    WelcomePage welcome(hostFolder, tableFolder, inputProfile, displayProfile, outputProfile,
                        profilesChanged);
    const dialogs::ScopedWizardWindow window = LargestPageWindow();
    dialogs::RunPages([&welcome] { return welcome.DoModal(); });
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // namespace shell
