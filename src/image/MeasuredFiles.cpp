/*
 * Turns the measurement text files into records and formats records back into text. A reader opens
 * its file, pulls lines through a LineReader, splits them with Tokens and converts the numeric
 * fields with ParseInt and ParseFloat, which accept a token only as a whole. The index and
 * measured-file readers return either the full set of 928 or nothing, so callers can index the
 * result without checking its size. The comparison-result reader instead keeps the records ahead
 * of the first bad line.
 */
#include "image/MeasuredFiles.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/Exception.h"
#include "platform/File.h"

namespace image {
namespace {

// Lines of a text file as a text-mode read gives them (a CR before the LF dropped), of any
// length. Device errors throw platform::FileException.
class LineReader {
 public:
  explicit LineReader(platform::File& file) : file_(file) {}

  // The next line without its line end; false at the end of the file.
  bool Next(std::string& line) {
    line.clear();
    bool any = false;
    // The buffer is refilled only once it is used up, so a line can span several refills. Text
    // after the last LF still counts as a line: "a", LF, "b" gives "a", then "b", then false,
    // while "a", LF gives just "a".
    for (;;) {
      if (pos_ == end_ && !Fill()) return any;
      any = true;
      const char c = buffer_[pos_++];
      if (c == '\n') break;
      line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

 private:
  bool Fill() {
    pos_ = 0;
    end_ = file_.Read(buffer_, sizeof buffer_);
    return end_ > 0;
  }

  platform::File& file_;
  char buffer_[1 << 16];
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

// The white-space characters that separate the fields of a formatted read.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    // Blanks at the end of a line leave an empty run here, which is dropped, so no token is empty.
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// A whole token as a decimal int, as "%d" reads it ("+" or "-" allowed, nothing after it).
bool ParseInt(const std::string& token, int& value) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not reset it, so an old ERANGE would reject a good
  // number. The comparison with the int limits matters where long is wider than int.
  errno = 0;
  const long number = std::strtol(token.c_str(), &end, 10);
  if (end != token.c_str() + token.size() || errno == ERANGE || number < INT_MIN ||
      number > INT_MAX) {
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

// A whole token as a finite float, as "%f" reads it.
bool ParseFloat(const std::string& token, float& value) {
  char* end = nullptr;
  const float number = std::strtof(token.c_str(), &end);
  // strtof also takes "inf" and "nan" and gives infinity on overflow; isfinite turns them all
  // away.
  if (end != token.c_str() + token.size() || !std::isfinite(number)) return false;
  value = number;
  return true;
}

// The caller checks the token count first, because up to three tokens are read from the pointer
// on.
bool ParseXyz(const std::string* tokens, XyzColor& xyz) {
  return ParseFloat(tokens[0], xyz.x) && ParseFloat(tokens[1], xyz.y) &&
         ParseFloat(tokens[2], xyz.z);
}

// The input files are opened for reading with update access, as the measuring workflow
// always has done.
bool OpenInput(platform::File& file, std::string_view path) {
  return file.Open(path, platform::File::Mode::kReadWrite);
}

}  // namespace

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up its argument list, so it gets a copy and the original serves the
  // pass that writes.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // The size passed counts the terminator, which falls on the string's own closing null.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

std::optional<std::vector<SampleIndexEntry>> ReadSampleIndex(std::string_view path) {
  platform::File file;
  if (!OpenInput(file, path)) return std::nullopt;
  std::vector<SampleIndexEntry> entries;
  try {
    LineReader reader(file);
    std::string line;
    // The count is tested before a line is read, so text after the 928th entry is not looked at.
    while (entries.size() < kMeasuredPatchCount && reader.Next(line)) {
      const std::vector<std::string> tokens = Tokens(line);
      if (tokens.empty()) continue;
      SampleIndexEntry entry;
      int ink = 0;
      if (tokens.size() != 6 || !ParseInt(tokens[0], entry.number) ||
          tokens[1].size() > kPatchNameLength || !ParseInt(tokens[2], ink) ||
          !ParseInt(tokens[3], ink) || !ParseInt(tokens[4], ink) || !ParseInt(tokens[5], ink)) {
        return std::nullopt;
      }
      // Entries numbered 0 must still be well formed, but they do not count towards the 928.
      if (entry.number == 0) continue;
      entry.name = tokens[1];
      entries.push_back(std::move(entry));
    }
  } catch (const platform::FileException&) {
    return std::nullopt;
  }
  if (entries.size() < kMeasuredPatchCount) return std::nullopt;
  return entries;
}

std::optional<std::vector<MeasuredReading>> ReadMeasuredFile(std::string_view path) {
  platform::File file;
  if (!OpenInput(file, path)) return std::nullopt;
  std::vector<MeasuredReading> readings;
  try {
    LineReader reader(file);
    std::string line;
    while (readings.size() < kMeasuredPatchCount && reader.Next(line)) {
      const std::vector<std::string> tokens = Tokens(line);
      if (tokens.empty()) continue;
      MeasuredReading reading;
      if (tokens.size() != 4 || !ParseInt(tokens[0], reading.number) ||
          !ParseXyz(&tokens[1], reading.xyz)) {
        return std::nullopt;
      }
      readings.push_back(reading);
    }
  } catch (const platform::FileException&) {
    return std::nullopt;
  }
  if (readings.size() < kMeasuredPatchCount) return std::nullopt;
  return readings;
}

void AppendComparisonLine(std::string& text, const ComparisonRecord& record) {
  text += FormatText("%d %3.2f %3.2f %3.2f ", record.number, record.first.x, record.first.y,
                     record.first.z);
  text += FormatText("%3.2f %3.2f %3.2f ", record.second.x, record.second.y, record.second.z);
  text += FormatText("%3.2f\n", record.difference);
}

std::vector<ComparisonRecord> ReadComparisonResult(std::string_view path) {
  std::vector<ComparisonRecord> records;
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kRead)) return records;
  try {
    LineReader reader(file);
    std::string line;
    while (reader.Next(line)) {
      const std::vector<std::string> tokens = Tokens(line);
      if (tokens.empty()) continue;
      ComparisonRecord record;
      // Field 0 is the number, 1 to 3 the first reading, 4 to 6 the second and 7 the difference.
      if (tokens.size() != 8 || !ParseInt(tokens[0], record.number) ||
          !ParseXyz(&tokens[1], record.first) || !ParseXyz(&tokens[4], record.second) ||
          !ParseFloat(tokens[7], record.difference)) {
        break;
      }
      records.push_back(record);
    }
  } catch (const platform::FileException&) {
    // What was read before the device failed is shown.
  }
  return records;
}

}  // namespace image
