#pragma once
// A libtiff handle whose errors are collected for the message of an ImageError instead of
// being printed, and whose warnings are kept quiet.

#include <tiffio.h>

#include <string>

namespace imagefiles {

class TiffHandle {
 public:
  // Throws ImageError naming the file when libtiff cannot open it. Messages name the file
  // `shownAs` (a temporary is written for its target), `path` when it is empty.
  TiffHandle(const std::string& path, const char* mode, const std::string& shownAs = {});
  TiffHandle(const TiffHandle&) = delete;
  TiffHandle& operator=(const TiffHandle&) = delete;
  ~TiffHandle();

  TIFF* get() const { return tiff_; }
  // Throws ImageError: the path, `what`, and libtiff's last error when it gave one.
  [[noreturn]] void Fail(const std::string& what) const;
  // Closes the file, throwing when the last writes failed.
  void Close();

 private:
  static int OnError(TIFF*, void* self, const char* module, const char* format, va_list args);
  static int OnWarning(TIFF*, void*, const char*, const char*, va_list);

  std::string path_;
  std::string lastError_;
  TIFF* tiff_ = nullptr;
};

}  // namespace imagefiles
