#pragma once
// Pictures for the gallery of dialogs that show data: a page library registers, per dialog
// id, a function that fills the dialog from sample data and hands it to the camera. The
// gallery draws every other template as it stands.

#include <functional>
#include <string>

#include "platform/dialogs/Dialog.h"

namespace dialogs {

// Takes the picture of a dialog as it first shows; false when it could not be saved.
using GalleryCamera = std::function<bool(Dialog&)>;
// Fills the dialog from the samples (the colour folder holds the default profiles) and
// takes its picture; false when the samples cannot be read or the picture not saved.
using GalleryFiller = std::function<bool(const std::string& colourFolder, const GalleryCamera&)>;

class GalleryRegistration {
 public:
  GalleryRegistration(int dialogId, GalleryFiller fill);
  ~GalleryRegistration();
  GalleryRegistration(const GalleryRegistration&) = delete;
  GalleryRegistration& operator=(const GalleryRegistration&) = delete;

 private:
  int dialogId_;
};

// The filler registered for the dialog, or nullptr.
const GalleryFiller* FindGalleryFiller(int dialogId);

}  // namespace dialogs
