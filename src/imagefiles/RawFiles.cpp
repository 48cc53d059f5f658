// Raw interleaved bytes, from and to files or standard input and output ("-").

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "imagefiles/ImageReader.h"
#include "imagefiles/ImageWriter.h"
#include "imagefiles/ReplacedFile.h"
#include "platform/Exception.h"

namespace imagefiles {
namespace {

class RawReader : public ImageReader {
 public:
  // An alpha channel asked for is dropped here, since these files hold colour samples only and
  // ReadRows leaves its alpha argument untouched.
  RawReader(const std::string& path, const ImageFormat& format) : path_(path) {
    format_ = format;
    format_.alpha = false;
    stream_ = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (stream_ == nullptr) throw ImageError("cannot open " + path + ": " + std::strerror(errno));
    // Standard input may be a pipe, which has no size to seek to, so a shortage there shows only
    // when ReadRows comes up short.
    if (path == "-") return;
    // A file is checked for its size at once, before anything is converted.
    const uint64_t expected = uint64_t{format.width} * format.height * Channels(format.space);
    std::fseek(stream_, 0, SEEK_END);
    const long size = std::ftell(stream_);
    std::fseek(stream_, 0, SEEK_SET);
    // The size must match exactly: 100 x 50 RGB pixels need 15000 bytes, and 14999 or 15001 are
    // both refused. A negative size, ftell's failure, is tested before the cast would make it a
    // huge number.
    if (size < 0 || static_cast<uint64_t>(size) != expected) {
      Fail(" holds " + std::to_string(size) + " bytes; " + std::to_string(format.width) + " x " +
           std::to_string(format.height) + " " + SpaceName(format.space) + " pixels need " +
           std::to_string(expected));
    }
  }

  ~RawReader() override {
    if (stream_ != nullptr && stream_ != stdin) std::fclose(stream_);
  }

  // Each call goes on where the last one stopped, so rows come in file order. A short count is
  // either a read error or an early end, and ferror tells them apart for the message.
  void ReadRows(uint8_t* colour, uint8_t*, uint32_t rows) override {
    const std::size_t bytes = std::size_t{rows} * format_.width * Channels(format_.space);
    if (std::fread(colour, 1, bytes, stream_) != bytes) {
      Fail(std::ferror(stream_) ? ": cannot be read" : ": ends before its last pixel");
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw ImageError((path_ == "-" ? std::string("standard input") : path_) + what);
  }

  std::string path_;
  std::FILE* stream_ = nullptr;
};

class RawWriter : public ImageWriter {
 public:
  RawWriter(const std::string& path, const ImageFormat& format)
      : path_(path), format_(LayoutOf(format)) {
    // Opening the output here makes an unwritable target fail before any row is written. For "-"
    // the optional stays empty, which is how Write and Finish know to use standard output.
    if (path != "-") file_.emplace(path);
  }

  void WriteRows(const uint8_t* colour, const uint8_t*, uint32_t rows) override {
    Write(colour, std::size_t{rows} * format_.width * Channels(format_.space));
  }

  // Takes plain bytes without regard to the format, so WriteRawBytes can share it with WriteRows.
  // A platform exception is turned into an ImageError carrying the same error number.
  void Write(const uint8_t* bytes, std::size_t count) {
    if (!file_) {
      if (std::fwrite(bytes, 1, count, stdout) != count) Fail(errno);
      return;
    }
    try {
      file_->File().Write(bytes, count);
    } catch (const platform::FileException& e) {
      Fail(e.Error());
    }
  }

  void Finish() override {
    if (!file_) {
      // Buffered bytes may fail to go out only now, so the flush has to be checked too.
      if (std::fflush(stdout) != 0) Fail(errno);
      return;
    }
    // Until this commit the bytes are only in the ReplacedFile, whose destructor discards what was
    // not committed.
    file_->Commit();
  }

 private:
  [[noreturn]] void Fail(int error) const {
    throw ImageError("cannot write " + (path_ == "-" ? std::string("standard output") : path_) +
                     ": " + std::strerror(error));
  }

  std::string path_;
  ImageFormat format_;
  std::optional<ReplacedFile> file_;  // none for standard output
};

}  // namespace

std::unique_ptr<ImageReader> OpenRaw(const std::string& path, const ImageFormat& format) {
  return std::make_unique<RawReader>(path, format);
}

std::unique_ptr<ImageWriter> CreateRaw(const std::string& path, const ImageFormat& format) {
  return std::make_unique<RawWriter>(path, format);
}

void WriteRawBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // A default format will do, because Write never looks at it.
  RawWriter writer(path, ImageFormat{});
  writer.Write(bytes.data(), bytes.size());
  writer.Finish();
}

}  // namespace imagefiles
