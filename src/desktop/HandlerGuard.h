#pragma once
// Qt calls the dialogs' handlers from its event loop, which an exception must not cross: a
// handler that fails tells the user why in a message box, and its window stays as it was.

#include <exception>
#include <new>
#include <string>

#include "platform/FrontEnd.h"

namespace desktop {

template <typename Handler>
void RunHandler(Handler handler) {
  try {
    handler();
  } catch (const std::bad_alloc&) {
    platform::ShowMessage("Tintara ran out of memory and could not finish this step.",
                          platform::Icon::kStop, platform::Buttons::kOk);
  } catch (const std::exception& error) {
    platform::ShowMessage(std::string("Tintara could not finish this step: ") + error.what(),
                          platform::Icon::kStop, platform::Buttons::kOk);
  } catch (...) {
    platform::ShowMessage("Tintara could not finish this step.", platform::Icon::kStop,
                          platform::Buttons::kOk);
  }
}

}  // namespace desktop
