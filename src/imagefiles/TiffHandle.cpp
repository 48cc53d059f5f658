/*
 * Opens a TIFF file with handlers tied to this one object: OnError stores libtiff's latest
 * message, and Fail adds it to the exception it throws.
 */
#include "imagefiles/TiffHandle.h"

#include <cstdarg>
#include <cstdio>

#include "imagefiles/ImageFormat.h"

namespace imagefiles {

TiffHandle::TiffHandle(const std::string& path, const char* mode, const std::string& shownAs)
    : path_(shownAs.empty() ? path : shownAs) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  // Set before opening, so that errors from the open itself are caught. The handlers keep this
  // object's address, so it must not move while the file is open.
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, this);
  tiff_ = TIFFOpenExt(path.c_str(), mode, options);
  TIFFOpenOptionsFree(options);
  if (tiff_ == nullptr) Fail(mode[0] == 'r' ? "is not a readable TIFF file" : "cannot be written");
}

TiffHandle::~TiffHandle() {
  if (tiff_ != nullptr) TIFFClose(tiff_);
}

void TiffHandle::Fail(const std::string& what) const {
  std::string message = path_ + ": " + what;
  if (!lastError_.empty()) message += " (" + lastError_ + ")";
  throw ImageError(message);
}

void TiffHandle::Close() {
  // TIFFClose returns nothing, so an explicit flush is what reveals a failed write.
  const bool flushed = TIFFFlush(tiff_) == 1;
  TIFFClose(tiff_);
  // Nulled before Fail can throw, or the destructor would close the handle again.
  tiff_ = nullptr;
  if (!flushed) Fail("cannot be written");
}

int TiffHandle::OnError(TIFF*, void* self, const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  auto* handle = static_cast<TiffHandle*>(self);
  handle->lastError_ =
      module != nullptr && *module != '\0' ? std::string(module) + ": " + text : std::string(text);
  // A nonzero return keeps libtiff from also calling its global handler.
  return 1;
}

// libtiff warns about tags it does not know and the like; nothing for the user to act on.
int TiffHandle::OnWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

}  // namespace imagefiles
