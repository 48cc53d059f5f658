#pragma once
// The exception classes of the platform layer. Engine code never throws; the platform's
// files and memory throw these, and every export catches the base class.

#include <string>

namespace platform {

class Exception {
 public:
  virtual ~Exception() = default;
  virtual std::string What() const = 0;
};

// A read, write or seek on an open file failed at the device.
class FileException : public Exception {
 public:
  FileException(std::string path, int error) : path_(std::move(path)), error_(error) {}
  std::string What() const override;
  const std::string& Path() const { return path_; }
  int Error() const { return error_; }

 private:
  std::string path_;
  int error_;
};

class MemoryException : public Exception {
 public:
  std::string What() const override { return "out of memory"; }
};

}  // namespace platform
