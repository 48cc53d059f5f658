/*
 * Keeps one filler per dialog id in a map that is built on first use, so registrations held as
 * statics in other files can run in whatever order those files initialise.
 */
#include "platform/dialogs/GalleryRegistry.h"

#include <map>

namespace dialogs {
namespace {

std::map<int, GalleryFiller>& Fillers() {
  static std::map<int, GalleryFiller> fillers;
  return fillers;
}

}  // namespace

GalleryRegistration::GalleryRegistration(int dialogId, GalleryFiller fill) : dialogId_(dialogId) {
  Fillers()[dialogId] = std::move(fill);
}

GalleryRegistration::~GalleryRegistration() {
  Fillers().erase(dialogId_);
}

const GalleryFiller* FindGalleryFiller(int dialogId) {
  const auto found = Fillers().find(dialogId);
  return found != Fillers().end() ? &found->second : nullptr;
}

}  // namespace dialogs
