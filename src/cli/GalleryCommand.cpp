// tintara gallery DIR: every dialog template and the message boxes of the colour manager,
// drawn by the desktop front end on Qt's offscreen platform, one PNG each.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "cli/ColourManagerCommands.h"
#include "cli/DesktopLibrary.h"
#include "desktop/GallerySession.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/GalleryRegistry.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/dialogs/DialogTemplates.h"

namespace cli {
namespace {

// The message boxes shown: those of the entry and its pages, and one of each other icon.
const platform::Message kMessages[] = {
    {2150, platform::LoadText(2150), platform::Icon::kExclamation, platform::Buttons::kYesNo},
    {2152, platform::LoadText(2152), platform::Icon::kExclamation, platform::Buttons::kOk},
    {2172, platform::LoadText(2172), platform::Icon::kQuestion, platform::Buttons::kYesNo},
    {2175, platform::LoadText(2175), platform::Icon::kInformation, platform::Buttons::kOk},
    {2209, platform::LoadText(2209), platform::Icon::kStop, platform::Buttons::kOk},
};

// "2153 Tintara  -----  Select Device" becomes "2153-Tintara-Select-Device".
std::string FileName(int id, const std::string& title) {
  std::string name = std::to_string(id);
  bool gap = true;
  for (const char c : title) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap) name += '-';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name + ".png";
}

int Gallery(const Context& context, const Options& options) {
  if (options.Positional().size() != 1) throw UsageError("gallery takes DIR");
  const std::filesystem::path folder = options.Positional()[0];
  std::filesystem::create_directories(folder);
  // The gallery draws off screen wherever it runs.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The colour manager's pages and their samples register themselves as the library loads.
  const LoadedLibrary pages("libpravex.so", "VCMSDLL");
  const LoadedLibrary library("libpravex-qt.so", dialogs::kOpenDesktopSymbol);
  char reason[256] = "";
  void* opened =
      reinterpret_cast<dialogs::OpenDesktopFunction>(library.Symbol())(reason, sizeof reason);
  if (opened == nullptr) throw std::runtime_error(std::string("no desktop front end: ") + reason);
  const std::unique_ptr<desktop::GallerySession> session(
      static_cast<desktop::GallerySession*>(static_cast<dialogs::DesktopSession*>(opened)));
  int pictures = 0;
  std::string error;
  // A dialog with sample data is drawn filled from it, a page that is registered as it opens
  // (its choices set, what it paints), the other templates as they stand.
  for (const dialogs::DialogTemplate& dialogTemplate : resources::AllDialogTemplates()) {
    dialogs::Dialog dialog(dialogTemplate);
    const std::string path = folder / FileName(dialogTemplate.id, dialogTemplate.title);
    const dialogs::GalleryFiller* fill = dialogs::FindGalleryFiller(dialogTemplate.id);
    const auto camera = [&](dialogs::Dialog& filled) {
      return session->SaveDialogPicture(filled, path, error);
    };
    const bool saved = fill != nullptr ? (*fill)(context.colourFolder, camera)
                       : dialogs::IsPageRegistered(dialogTemplate.id)
                           ? session->SavePagePicture(dialogTemplate.id, path, error)
                           : session->SaveDialogPicture(dialog, path, error);
    if (!saved && error.empty())
      error = "no samples for dialog " + std::to_string(dialogTemplate.id);
    if (!saved) throw std::runtime_error(error);
    ++pictures;
  }
  for (const platform::Message& message : kMessages) {
    const std::string path = folder / ("message-" + FileName(message.id, "Tintara"));
    if (!session->SaveMessagePicture(message, path, error)) throw std::runtime_error(error);
    ++pictures;
  }
  std::printf("%d pictures in %s\n", pictures, folder.c_str());
  return 0;
}

const CommandRegistration kRegistration{GalleryCommand(Gallery)};

}  // namespace
}  // namespace cli
