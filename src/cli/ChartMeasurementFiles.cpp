/*
 * Turns a measurement file into the form a command reads, passing it through by its own path when
 * it already has that form and otherwise writing its chart patches into the caller's temporary
 * file. The returned path may name that temporary file, so the TemporaryFile must outlive its use.
 */
#include "cli/ChartMeasurementFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "cli/FileChecks.h"
#include "image/ChartPatchFile.h"

namespace cli {
namespace {

std::string FirstWord(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  in >> word;
  return word;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::string& stem) {
  const char* folder = std::getenv("TMPDIR");
  std::string pattern =
      std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/tintara-" + stem +
      "-XXXXXX";
  // mkstemp creates the file and replaces the X's in the pattern; the descriptor is closed because
  // later users open the file by path.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    throw std::runtime_error("cannot create a temporary file " + pattern + ": " +
                             std::strerror(errno));
  }
  ::close(fd);
  path_ = pattern;
}

TemporaryFile::~TemporaryFile() { ::unlink(path_.c_str()); }

// "scans/chart.v2.txt" gives "chart.v2"; a leading dot is no extension, so ".txt" stays whole.
std::string Stem(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string ChartPatchFileFor(const std::string& path, const TemporaryFile& temporary) {
  RequireReadable(path);
  const image::ChartMeasurements chart = image::ReadChartMeasurements(path);
  if (!chart.problem.empty()) {
    // A file without ink fields is not converted, but passes as it stands if its first word marks
    // it as IT8.7/3.
    if (!chart.inkFields && FirstWord(path) == "IT8.7/3") return path;
    throw std::runtime_error(chart.problem);
  }
  if (!image::WriteChartPatchFile(chart.patches, Stem(path), temporary.Path())) {
    throw std::runtime_error("cannot write the chart patches into " + temporary.Path());
  }
  return temporary.Path();
}

std::string MeasuredFileFor(const std::string& path, const TemporaryFile& temporary) {
  RequireReadable(path);
  // Tested first, so a file already in the measured form is never parsed as a chart.
  if (image::ReadMeasuredFile(path)) return path;
  const image::ChartMeasurements chart = image::ReadChartMeasurements(path);
  if (!chart.problem.empty()) {
    if (!chart.inkFields) return path;  // the check and the merge say what is wrong with it
    throw std::runtime_error(chart.problem);
  }
  if (!image::WriteMeasuredFile(chart.patches, temporary.Path())) {
    throw std::runtime_error("cannot write the measurements into " + temporary.Path());
  }
  return temporary.Path();
}

}  // namespace cli
