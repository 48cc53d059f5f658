#pragma once
// Writers of image files, row bands from top to bottom. A writer writes beside its target and
// puts the file in place only in Finish, so a failed or interrupted conversion leaves nothing
// under the target's name.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imagefiles/ImageFormat.h"

namespace imagefiles {

enum class FileKind { kTiff, kPng, kJpeg, kRaw };

// By the name's extension, in any case: ".tif"/".tiff", ".png", ".jpg"/".jpeg"; kRaw otherwise.
FileKind KindOfPath(const std::string& path);

enum class Compression { kNone, kLzw, kDeflate };

struct WriteOptions {
  Compression compression = Compression::kNone;  // TIFF
  int quality = 90;                              // JPEG, 1 to 100
};

class ImageWriter {
 public:
  virtual ~ImageWriter() = default;
  // How many threads the writer may encode on; one unless told.
  virtual void UseThreads(unsigned) {}
  // Rows laid out as ImageReader::ReadRows gives them. Throws ImageError.
  virtual void WriteRows(const uint8_t* colour, const uint8_t* alpha, uint32_t rows) = 0;
  // Completes the file and puts it under its name. Throws ImageError.
  virtual void Finish() = 0;
};

// A writer of the kind for `path`. Throws ImageError when the kind cannot hold the format
// (CMYK or Lab in PNG, alpha or Lab in JPEG).
std::unique_ptr<ImageWriter> CreateImage(const std::string& path, FileKind kind,
                                         const ImageFormat& format, const WriteOptions& options);

std::unique_ptr<ImageWriter> CreateTiff(const std::string& path, const ImageFormat& format,
                                        const WriteOptions& options);
std::unique_ptr<ImageWriter> CreatePng(const std::string& path, const ImageFormat& format);
std::unique_ptr<ImageWriter> CreateJpeg(const std::string& path, const ImageFormat& format,
                                        int quality);
// Colour bytes only (alpha is dropped); "-" writes to standard output.
std::unique_ptr<ImageWriter> CreateRaw(const std::string& path, const ImageFormat& format);
// Bytes of any kind written whole the same way ("-": standard output).
void WriteRawBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace imagefiles
