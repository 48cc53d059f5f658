#pragma once
// The exception classes of the platform layer. Engine code never throws; the platform's
// files and memory throw these, and every export catches the base class. They are standard
// exceptions, so that a program's outermost handler needs one arm for everything thrown.

#include <cstring>
#include <exception>
#include <string>

namespace platform {

class Exception : public std::exception {
 public:
  const char* what() const noexcept override { return message_.c_str(); }
  std::string What() const { return message_; }

 protected:
  explicit Exception(std::string message) : message_(std::move(message)) {}

 private:
  std::string message_;
};

// A read, write or seek on an open file failed at the device.
class FileException : public Exception {
 public:
  FileException(std::string path, int error)
      : Exception(path + ": " + std::strerror(error)), path_(std::move(path)), error_(error) {}
  const std::string& Path() const { return path_; }
  int Error() const { return error_; }

 private:
  std::string path_;
  int error_;
};

class MemoryException : public Exception {
 public:
  MemoryException() : Exception("out of memory") {}
};

}  // namespace platform
