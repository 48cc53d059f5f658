#pragma once
// Measurement files from anywhere: a CGATS or IT8 file that measures the chart's patches by
// their ink values is turned into the file a command reads, in a temporary file.

#include <string>

namespace cli {

// A file in the temporary folder, removed with its owner.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& stem);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The IT8.7/3 file of the 928 chart patches the printer model reads: `path` itself when it is an
// IT8.7/3 file without ink fields (such as the merge writes), else the chart patches of it
// written into `temporary`. Throws std::runtime_error naming what is missing.
std::string ChartPatchFileFor(const std::string& path, const TemporaryFile& temporary);

// The measured file ("number X Y Z" lines) the check and the merge read: `path` itself when it
// is one, else the chart patches of the CGATS file written into `temporary`.
std::string MeasuredFileFor(const std::string& path, const TemporaryFile& temporary);

// The file name without its folder and its last extension, for descriptions.
std::string Stem(const std::string& path);

}  // namespace cli
