// Writing IT8.7 files: the header lines, the format section and one or more lines per set.

#include <cstdio>
#include <ctime>
#include <string>

#include "measure/MeasurementSet.h"
#include "platform/Exception.h"
#include "platform/FrontEnd.h"
#include "platform/ReplacingFile.h"
#include "resources/StringTable.h"

namespace measure {
namespace {

// A data line is ended before the value that would bring it to this length.
constexpr std::size_t kDataLineLimit = 238;
constexpr std::size_t kValueWidth = 10;  // "%9.2f" and a space

std::string Format(const char* format, auto... arguments) {
  char text[64];
  std::snprintf(text, sizeof text, format, arguments...);
  return text;
}

std::string CurrentYearAndMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Format("\"%4d:%.2d\"", local.tm_year + 1900, local.tm_mon + 1);
}

}  // namespace

bool MeasurementSet::Write(std::string_view path) {
  // Written beside the target and renamed over it at the end: a failure keeps the old file.
  platform::ReplacingFile file;
  if (!file.Open(path)) {
    platform::ShowMessage(resources::kWriteFileError);
    return false;
  }
  prodDate = CurrentYearAndMonth();
  std::string header = type_ + "\n";
  header += "ORIGINATOR " + originator + "\n";
  header += "DESCRIPTOR " + descriptor + "\n";
  header += "CREATED " + created + "\n";
  header += "PROD_DATE " + prodDate + "\n";
  header += "SERIAL " + serial + "\n";
  header += "MANUFACTURER " + manufacturer + "\n";
  header += "ILLUMINANT " + (illuminant.empty() ? std::string("\"D50\"") : illuminant) + "\n";
  header += "OBSERVER " + (observer.empty() ? std::string("\"2\"") : observer) + "\n";
  try {
    file.Write(header.data(), header.size());
  } catch (const platform::FileException&) {
    platform::ShowMessage(resources::kWriteIsoFileError);
    return false;
  }

  std::string body = "NUMBER_OF_FIELDS " + Format("%4d", fieldCount_ + 1) + "\n";
  body += "BEGIN_DATA_FORMAT\n";
  body += "SAMPLE_ID  ";
  for (int field = 0; field < fieldCount_; ++field) {
    if (field > 0) body += ' ';
    body += GetFieldName(field);
  }
  body += "\nEND_DATA_FORMAT\n";
  body += "NUMBER_OF_SETS " + Format("%4d", setCount_) + "\n";
  body += "BEGIN_DATA\n";
  std::string line;
  for (int set = 0; set < setCount_; ++set) {
    line = Format("%-10s ", GetSampleId(set).c_str());
    for (int field = 0; field < fieldCount_; ++field) {
      line += Format("%9.2f ", static_cast<double>(GetValue(set, field)));
      if (line.size() + kValueWidth >= kDataLineLimit && field + 1 < fieldCount_) {
        body += line + "\n";
        line.clear();
      }
    }
    body += line + "\n";
  }
  body += "END_DATA\n";
  try {
    file.Write(body.data(), body.size());
    file.Commit();
  } catch (const platform::FileException&) {
    platform::ShowMessage(resources::kWriteFileError);
    return false;
  }
  return true;
}

}  // namespace measure
