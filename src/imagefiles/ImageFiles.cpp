// Choosing a reader by a file's first bytes and a writer by its name.

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "imagefiles/ImageReader.h"
#include "imagefiles/ImageWriter.h"

namespace imagefiles {

const char* SpaceName(ColourSpace space) {
  switch (space) {
    case ColourSpace::kCmyk:
      return "cmyk";
    case ColourSpace::kLab:
      return "lab";
    default:
      return "rgb";
  }
}

namespace {

// A stream that gives the bytes read ahead from a pipe, then the rest of the pipe.
struct PrefixedPipe {
  std::FILE* pipe;
  unsigned char prefix[8];
  std::size_t size, at;
};

ssize_t ReadPrefixed(void* cookie, char* buffer, std::size_t count) {
  auto* stream = static_cast<PrefixedPipe*>(cookie);
  if (stream->at < stream->size) {
    const std::size_t n = std::min(count, stream->size - stream->at);
    std::memcpy(buffer, stream->prefix + stream->at, n);
    stream->at += n;
    return static_cast<ssize_t>(n);
  }
  const std::size_t n = std::fread(buffer, 1, count, stream->pipe);
  return n == 0 && std::ferror(stream->pipe) ? -1 : static_cast<ssize_t>(n);
}

int ClosePrefixed(void* cookie) {
  auto* stream = static_cast<PrefixedPipe*>(cookie);
  const int result = std::fclose(stream->pipe);
  delete stream;
  return result;
}

// `file` from its first byte on: rewound when it can seek, else its read-ahead bytes given
// again, so that a pipe is read once and never opened twice. The stream returned owns `file`;
// on a failure (null, or an exception) `file` is closed.
OwnedStream FromTheStart(OwnedStream file, const unsigned char* magic, std::size_t got) {
  if (std::fseek(file.get(), 0, SEEK_SET) == 0) return file;
  std::unique_ptr<PrefixedPipe> stream(new PrefixedPipe{file.get(), {}, got, 0});
  std::memcpy(stream->prefix, magic, got);
  cookie_io_functions_t functions{ReadPrefixed, nullptr, nullptr, ClosePrefixed};
  OwnedStream prefixed(::fopencookie(stream.get(), "rb", functions));
  if (prefixed) {
    // The prefixed stream closes the pipe and frees its state.
    stream.release();
    file.release();
  }
  return prefixed;
}

}  // namespace

std::unique_ptr<ImageReader> OpenImage(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw ImageError("cannot open " + path + ": " + std::strerror(errno));
  unsigned char magic[8] = {};
  const std::size_t got = std::fread(magic, 1, sizeof magic, file);
  auto starts = [&](const char* bytes, std::size_t n) {
    return got >= n && std::memcmp(magic, bytes, n) == 0;
  };
  const bool png = starts("\x89PNG\r\n\x1a\n", 8), jpeg = starts("\xff\xd8\xff", 3);
  if (png || jpeg) {
    OwnedStream stream = FromTheStart(OwnedStream(file), magic, got);
    if (!stream) throw ImageError("no memory for " + path);
    return png ? OpenPng(path, std::move(stream)) : OpenJpeg(path, std::move(stream));
  }
  struct stat st {};
  const bool regular = ::fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode);
  std::fclose(file);
  if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4)) {
    // libtiff seeks through the file, and a pipe cannot be read twice.
    if (!regular) throw ImageError(path + ": a TIFF file is read from a regular file, not a pipe");
    return OpenTiff(path);
  }
  throw ImageError(path + ": is not a TIFF, PNG or JPEG image" +
                   (got == 0 ? std::string(" (the file is empty)") : ""));
}

FileKind KindOfPath(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return FileKind::kRaw;
  }
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "tif" || extension == "tiff") return FileKind::kTiff;
  if (extension == "png") return FileKind::kPng;
  if (extension == "jpg" || extension == "jpeg") return FileKind::kJpeg;
  return FileKind::kRaw;
}

std::unique_ptr<ImageWriter> CreateImage(const std::string& path, FileKind kind,
                                         const ImageFormat& format, const WriteOptions& options) {
  switch (kind) {
    case FileKind::kTiff:
      return CreateTiff(path, format, options);
    case FileKind::kPng:
      return CreatePng(path, format);
    case FileKind::kJpeg:
      return CreateJpeg(path, format, options.quality);
    default:
      return CreateRaw(path, format);
  }
}

}  // namespace imagefiles
