#pragma once
// What the desktop session offers beyond a run of the colour manager: pictures of dialogs and
// message boxes as Qt draws them, for `tintara gallery`. The session that TintaraOpenDesktop
// returns is one of these; the gallery reaches these calls through its virtual table, so the
// library still exports one symbol only.

#include <string>

#include "platform/FrontEnd.h"
#include "platform/dialogs/DesktopSession.h"

namespace desktop {

class GallerySession : public dialogs::DesktopSession {
 public:
  // Writes a PNG of `dialog`'s window as it first shows (its title above its client area),
  // without running it; false with a reason when the file cannot be written.
  virtual bool SaveDialogPicture(dialogs::Dialog& dialog, const std::string& path,
                                 std::string& error) = 0;
  // The same for the page registered under `pageId` as it opens when run: its window is
  // photographed once shown and then ended with Cancel. False with a reason when no page of
  // that id is registered or the file cannot be written.
  virtual bool SavePagePicture(int pageId, const std::string& path, std::string& error) = 0;
  // The same for the message box of `message`.
  virtual bool SaveMessagePicture(const platform::Message& message, const std::string& path,
                                  std::string& error) = 0;
};

}  // namespace desktop
