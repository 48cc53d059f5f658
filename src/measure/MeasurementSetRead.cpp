// Reading IT8.7 files: the line reader and the parser with its section flags.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "measure/MeasurementSet.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "resources/StringTable.h"

namespace measure {
namespace {

// One read takes at most this many characters, the line end included; a longer physical line
// is read as several lines.
constexpr std::size_t kMaxLineRead = 242;
// Header values longer than this (quotes included) are cut.
constexpr std::size_t kMaxHeaderValue = 79;
constexpr std::size_t kCutHeaderValue = 77;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}
bool IsSeparator(char c) {
  return IsBlank(c) || IsLineEnd(c);
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '$' || c == '%' || c == '&' || c == '-' ||
         c == '/' || c == '_';
}

bool IsValueChar(char c) {
  return IsDigit(c) || c == '.' || c == '-' || c == '+';
}

// True when `rest` holds nothing but blanks and line-end characters, or blanks and a comment.
bool RestIsEmpty(std::string_view rest) {
  std::size_t i = 0;
  while (i < rest.size() && IsBlank(rest[i])) ++i;
  if (i < rest.size() && rest[i] == '#') return true;
  return std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(i), rest.end(), IsSeparator);
}

// Lines as a text-mode read gives them: a CR before an LF is dropped, and each read stops
// after the LF or after kMaxLineRead characters.
class LineReader {
 public:
  explicit LineReader(platform::File& file) : file_(file), buffer_(1 << 16) {}

  // The next line, LF included; false at the end of the file. Device errors throw.
  bool Next(std::string& line) {
    if (lineEnded_) ++lineNumber_;
    line.clear();
    while (line.size() < kMaxLineRead) {
      if (pos_ == end_ && !Fill()) break;
      const char c = buffer_[pos_++];
      if (c == '\r' && (pos_ < end_ || Fill()) && buffer_[pos_] == '\n') continue;
      line.push_back(c);
      if (c == '\n') break;
    }
    lineEnded_ = !line.empty() && line.back() == '\n';
    last_ = line;
    return !line.empty();
  }

  // The number of the line last read (1 for the first) and its text without the line end.
  int LineNumber() const { return lineNumber_; }
  std::string LastLine() const {
    std::string text = last_;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }

 private:
  bool Fill() {
    pos_ = 0;
    end_ = file_.Read(buffer_.data(), buffer_.size());
    return end_ > 0;
  }

  platform::File& file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  int lineNumber_ = 0;
  bool lineEnded_ = true;
  std::string last_;
};

// The first word of a line, for "found ..." in the details of a message.
std::string FirstWord(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return "an empty line";
  const std::size_t end = line.find_first_of(" \t\r\n", start);
  return std::string(line.substr(start, end == std::string_view::npos ? end : end - start));
}

enum class Keyword {
  kOriginator,
  kDescriptor,
  kCreated,
  kProdDate,
  kSerial,
  kManufacturer,
  kIlluminant,
  kObserver,
  kNumberOfFields,
  kNumberOfSets,
  kBeginDataFormat,
  kBeginData,
  kEndDataFormat,
  kEndData,
  kSampleId,
};

// In the order they are looked for: the first one found in a line decides.
constexpr std::string_view kKeywords[] = {
    "ORIGINATOR",        "DESCRIPTOR", "CREATED",         "PROD_DATE",        "SERIAL",
    "MANUFACTURER",      "ILLUMINANT", "OBSERVER",        "NUMBER_OF_FIELDS", "NUMBER_OF_SETS",
    "BEGIN_DATA_FORMAT", "BEGIN_DATA", "END_DATA_FORMAT", "END_DATA",         "SAMPLE_ID",
};

// A count: only blanks, line ends, digits and "." after the keyword (and a comment); the
// number is the decimal integer from the first digit or "." on. At least 1; a count beyond a
// signed 32-bit number is no count.
bool ParseCount(std::string_view rest, int& count) {
  const std::size_t end = std::min(rest.find('#'), rest.size());
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < end; ++i) {
    const char c = rest[i];
    if (!IsSeparator(c) && !IsDigit(c) && c != '.') return false;
    if (start == std::string_view::npos && (IsDigit(c) || c == '.')) start = i;
  }
  if (start == std::string_view::npos) return false;
  std::int64_t value = 0;
  for (std::size_t i = start; i < end && IsDigit(rest[i]); ++i) {
    value = value * 10 + (rest[i] - '0');
    if (value > INT32_MAX) return false;
  }
  if (value < 1) return false;
  count = static_cast<int>(value);
  return true;
}

// Stores a header value, quotes included, cut to 77 characters and a closing quote when long.
void StoreHeaderValue(std::string_view value, std::string& field) {
  if (value.size() <= kMaxHeaderValue) {
    field = value;
  } else {
    field = std::string(value.substr(0, kCutHeaderValue)) + '"';
  }
}

// The quoted value at the start of `text` (after blanks), followed only by blanks and line
// ends or a comment; false when it is not there.
bool ParseQuotedValue(std::string_view text, std::string& field) {
  std::size_t open = 0;
  while (open < text.size() && IsBlank(text[open])) ++open;
  if (open == text.size() || text[open] != '"') return false;
  const std::size_t close = text.find('"', open + 1);
  if (close == std::string_view::npos || !RestIsEmpty(text.substr(close + 1))) return false;
  StoreHeaderValue(text.substr(open, close - open + 1), field);
  return true;
}

}  // namespace

// The state of one Read: the section flags, the counts and the names read so far.
class It8Parser {
 public:
  // kGoOn: the line was taken; the others end the reading.
  enum class Result { kGoOn, kEndOfFile, kReadError, kBroken, kNoMemory };

  It8Parser(MeasurementSet& set, LineReader& reader, std::uint64_t fileLength)
      : set_(set), reader_(reader), fileLength_(fileLength) {}

  // Reads the lines after the type line. Device errors throw FileException.
  Result Run() {
    std::string line;
    while (reader_.Next(line)) {
      const Result result = Line(line);
      if (result != Result::kGoOn) return result;
      if (ReadyToAllocate() && !AllocateStorage()) return result_;
    }
    return Result::kEndOfFile;
  }

  // Both sections are complete.
  bool Complete() const {
    return formatOpen_ && namesComplete_ && formatClosed_ && setCountKnown_ && dataOpen_ &&
           allSetsRead_ && dataClosed_;
  }

 private:
  Result Line(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == '#') return Result::kGoOn;
    for (std::size_t k = 0; k < std::size(kKeywords); ++k) {
      const std::size_t at = line.find(kKeywords[k]);
      if (at == std::string_view::npos) continue;
      if (at != first) return Result::kBroken;
      return KeywordLine(static_cast<Keyword>(k), line.substr(at + kKeywords[k].size()));
    }
    if (formatOpen_ && !namesComplete_ && sampleIdSeen_) {
      // The name list continues until it holds the data field count of names.
      if (!ParseNames(line, false)) return Result::kBroken;
      if (namesRead_ == dataFieldCount_) namesComplete_ = true;
    } else if (formatClosed_ && dataOpen_ && !allSetsRead_ && !dataClosed_ && storageAllocated_) {
      if (!ParseData(line)) {
        set_.Release();
        return Result::kBroken;
      }
    }
    return Result::kGoOn;
  }

  Result KeywordLine(Keyword keyword, std::string_view rest) {
    switch (keyword) {
      case Keyword::kOriginator:
        return HeaderLine(rest, set_.originator);
      case Keyword::kDescriptor:
        return HeaderLine(rest, set_.descriptor);
      case Keyword::kCreated:
        return HeaderLine(rest, set_.created);
      case Keyword::kProdDate:
        return HeaderLine(rest, set_.prodDate);
      case Keyword::kSerial:
        return HeaderLine(rest, set_.serial);
      case Keyword::kManufacturer:
        return HeaderLine(rest, set_.manufacturer);
      case Keyword::kIlluminant:
        return HeaderLine(rest, set_.illuminant);
      case Keyword::kObserver:
        return HeaderLine(rest, set_.observer);
      case Keyword::kNumberOfFields: {
        int count = 0;
        if (!ParseCount(rest, count) || count < 2) return Result::kBroken;
        dataFieldCount_ = count - 1;
        fieldCountKnown_ = true;
        formatOpen_ = namesComplete_ = formatClosed_ = false;
        // The format section starts again: a new SAMPLE_ID line with its names must follow.
        nameBuffer_.Free();
        names_ = nullptr;
        namesRead_ = 0;
        sampleLoc_ = sampleIdSeen_ = false;
        return Result::kGoOn;
      }
      case Keyword::kNumberOfSets: {
        if (!ParseCount(rest, setCount_)) return Result::kBroken;
        setCountKnown_ = true;
        dataOpen_ = allSetsRead_ = dataClosed_ = false;
        return Result::kGoOn;
      }
      case Keyword::kBeginDataFormat:
        if (!RestIsEmpty(rest)) return Result::kBroken;
        if (!fieldCountKnown_) {
          if (!DefaultCount(8, 3, dataFieldCount_)) return Result::kBroken;
          fieldCountKnown_ = true;
        }
        formatOpen_ = true;
        namesComplete_ = formatClosed_ = false;
        return Result::kGoOn;
      case Keyword::kBeginData:
        if (!RestIsEmpty(rest)) return Result::kBroken;
        if (!setCountKnown_) {
          if (!DefaultCount(288, 928, setCount_)) return Result::kBroken;
          setCountKnown_ = true;
        }
        dataOpen_ = true;
        allSetsRead_ = dataClosed_ = false;
        // The sets are read from the first one on.
        setsCompleted_ = valuesRead_ = idTokens_ = 0;
        return Result::kGoOn;
      case Keyword::kEndDataFormat:
        if (!RestIsEmpty(rest)) return Result::kBroken;
        if (!fieldCountKnown_ || !formatOpen_ || !namesComplete_ || formatClosed_) {
          return Result::kBroken;
        }
        formatClosed_ = true;
        return Result::kGoOn;
      case Keyword::kEndData:
        if (!RestIsEmpty(rest)) return Result::kBroken;
        if (!fieldCountKnown_ || !formatOpen_ || !namesComplete_ || !formatClosed_ ||
            !setCountKnown_ || !dataOpen_ || !allSetsRead_ || dataClosed_) {
          return Result::kBroken;
        }
        dataClosed_ = true;
        return Result::kGoOn;
      case Keyword::kSampleId:
        return SampleIdLine(rest);
    }
    return Result::kBroken;
  }

  // A header value on the keyword's line, or, when the keyword stands alone, on the next line.
  Result HeaderLine(std::string_view rest, std::string& field) {
    if (ParseQuotedValue(rest, field)) return Result::kGoOn;
    if (!RestIsEmpty(rest)) return Result::kBroken;
    std::string next;
    if (!reader_.Next(next)) return Result::kEndOfFile;
    return ParseQuotedValue(next, field) ? Result::kGoOn : Result::kBroken;
  }

  // The count of a missing NUMBER_OF_FIELDS / NUMBER_OF_SETS for the file's type.
  bool DefaultCount(int reflectiveOrTransparent, int printer, int& count) const {
    const std::optional<std::string> type = set_.GetType();
    if (type == "IT8.7/1" || type == "IT8.7/2") {
      count = reflectiveOrTransparent;
    } else if (type == "IT8.7/3") {
      count = printer;
    } else {
      return false;
    }
    return true;
  }

  Result SampleIdLine(std::string_view rest) {
    // One SAMPLE_ID line per format section; a second one would reallocate the names and
    // could take SAMPLE_LOC off the field count twice.
    if (!fieldCountKnown_ || !formatOpen_ || namesComplete_ || formatClosed_ || sampleIdSeen_) {
      return Result::kBroken;
    }
    if (!rest.empty() && !IsSeparator(rest[0]) && rest[0] != '#') return Result::kBroken;
    // Every name takes two characters of the file at least: a count the file cannot hold is
    // not allocated for.
    if (static_cast<std::uint64_t>(dataFieldCount_) * 2 > fileLength_) return Result::kBroken;
    const std::size_t bufferSize =
        static_cast<std::size_t>(dataFieldCount_) * MeasurementSet::kFieldNameLength + 1;
    nameBuffer_ = platform::MemoryBlock::Allocate(bufferSize);
    names_ = static_cast<char*>(nameBuffer_.Lock());
    if (names_ == nullptr) {
      nameBuffer_.Free();
      platform::ShowMessage(resources::kMemoryError, platform::Icon::kStop);
      result_ = Result::kNoMemory;
      return Result::kNoMemory;
    }
    sampleIdSeen_ = true;
    if (!ParseNames(rest, true)) return Result::kBroken;
    if (namesRead_ == dataFieldCount_) namesComplete_ = true;
    return Result::kGoOn;
  }

  // Field names separated by blanks or line ends; "#" ends the list of the line. A name counts
  // when a blank or line end follows it; after the last one the line must end.
  bool ParseNames(std::string_view text, bool sampleIdLine) {
    bool firstToken = true;
    std::size_t i = 0;
    while (i < text.size()) {
      if (text[i] == '#') return true;
      if (IsSeparator(text[i])) {
        ++i;
        continue;
      }
      if (namesRead_ >= dataFieldCount_) return false;
      const std::size_t start = i;
      while (i < text.size() && !IsSeparator(text[i]) && text[i] != '#') {
        if (!IsNameChar(text[i])) return false;
        ++i;
      }
      if (i == text.size() || text[i] == '#') continue;
      const std::string_view name = text.substr(start, i - start);
      ++i;
      if (name == "SAMPLE_LOC") {
        if (!sampleIdLine || !firstToken) return false;
        sampleLoc_ = true;
        --dataFieldCount_;
      } else {
        if (name.size() > MeasurementSet::kFieldNameLength) {
          platform::ShowMessage(resources::kFormatNameTooLong);
        }
        char* slot =
            names_ + static_cast<std::size_t>(namesRead_) * MeasurementSet::kFieldNameLength;
        std::memcpy(slot, name.data(), std::min(name.size(), MeasurementSet::kFieldNameLength));
        ++namesRead_;
      }
      firstToken = false;
      if (namesRead_ == dataFieldCount_) {
        const std::string_view rest = text.substr(i);
        return rest.empty() || rest[0] == '#' || std::all_of(rest.begin(), rest.end(), IsLineEnd);
      }
    }
    return true;
  }

  // A data line into the current set: the identifier token(s) first, then values; the rest of
  // the line after the set's last value is ignored.
  bool ParseData(std::string_view text) {
    // Sets are stored only into the storage that was allocated for these counts.
    if (dataFieldCount_ != set_.fieldCount_ || setCount_ != set_.setCount_) return false;
    const int idTokensPerSet = sampleLoc_ ? 2 : 1;
    std::size_t i = 0;
    while (i < text.size()) {
      if (text[i] == '#') return true;
      if (IsSeparator(text[i])) {
        ++i;
        continue;
      }
      const bool isId = idTokens_ < idTokensPerSet;
      // An identifier may stand in double quotes, as CGATS writers quote labels that are not
      // numbers; the quotes are not part of it.
      const bool quoted = isId && text[i] == '"';
      const std::size_t start = quoted ? ++i : i;
      while (i < text.size() && (quoted ? text[i] != '"' : !IsSeparator(text[i]) && text[i] != '#')) {
        if (isId ? !IsNameChar(text[i]) : !IsValueChar(text[i])) return false;
        ++i;
      }
      const std::string_view token = text.substr(start, i - start);
      if (quoted) {
        if (i == text.size()) return false;  // no closing quote
        if (++i < text.size() && !IsSeparator(text[i]) && text[i] != '#') return false;
      }
      if (i == text.size() || text[i] == '#') continue;
      ++i;
      if (isId) {
        if (++idTokens_ == idTokensPerSet) StoreId(token);
      } else {
        StoreValue(token);
      }
      if (idTokens_ == idTokensPerSet && valuesRead_ == dataFieldCount_) {
        idTokens_ = valuesRead_ = 0;
        if (++setsCompleted_ == setCount_) allSetsRead_ = true;
        return true;
      }
    }
    return true;
  }

  void StoreId(std::string_view token) {
    if (token.size() >= MeasurementSet::kSampleIdLength)
      platform::ShowMessage(resources::kIdNameTooLong);
    char* slot = set_.sampleIds_ +
                 static_cast<std::size_t>(setsCompleted_) * MeasurementSet::kSampleIdLength;
    std::memcpy(slot, token.data(), std::min(token.size(), MeasurementSet::kSampleIdLength));
  }

  void StoreValue(std::string_view token) {
    constexpr std::size_t kConverted = 10;
    if (token.size() >= kConverted) platform::ShowMessage(resources::kDataNameTooLong);
    char digits[kConverted + 1] = {};
    std::memcpy(digits, token.data(), std::min(token.size(), kConverted));
    const std::size_t at =
        static_cast<std::size_t>(setsCompleted_) * set_.fieldCount_ + valuesRead_;
    set_.values_[at] = static_cast<float>(std::strtod(digits, nullptr));
    ++valuesRead_;
  }

  bool ReadyToAllocate() const {
    return fieldCountKnown_ && formatOpen_ && namesComplete_ && formatClosed_ && setCountKnown_ &&
           dataOpen_ && !allSetsRead_ && !dataClosed_ && !storageAllocated_;
  }

  // The sets' storage, with the names read; false with result_ set.
  bool AllocateStorage() {
    // Every set takes two characters of the file for each of its tokens at least: counts the
    // file cannot hold are rejected before anything is allocated for them.
    const std::uint64_t perSet = (static_cast<std::uint64_t>(dataFieldCount_) + 1) * 2;
    if (static_cast<std::uint64_t>(setCount_) > fileLength_ / perSet) {
      result_ = Result::kBroken;
      return false;
    }
    if (!set_.Allocate(setCount_, dataFieldCount_)) {
      result_ = Result::kNoMemory;
      return false;
    }
    if (dataFieldCount_ > 0) {
      std::memcpy(set_.fieldNames_, names_,
                  static_cast<std::size_t>(dataFieldCount_) * MeasurementSet::kFieldNameLength);
    }
    nameBuffer_.Free();
    names_ = nullptr;
    storageAllocated_ = true;
    return true;
  }

  MeasurementSet& set_;
  LineReader& reader_;
  std::uint64_t fileLength_;
  Result result_ = Result::kBroken;

  bool fieldCountKnown_ = false;
  bool formatOpen_ = false;
  bool namesComplete_ = false;
  bool formatClosed_ = false;
  bool setCountKnown_ = false;
  bool dataOpen_ = false;
  bool allSetsRead_ = false;
  bool dataClosed_ = false;
  bool storageAllocated_ = false;

  int dataFieldCount_ = 0;
  int setCount_ = 0;
  platform::MemoryBlock nameBuffer_;
  char* names_ = nullptr;
  int namesRead_ = 0;
  bool sampleLoc_ = false;
  bool sampleIdSeen_ = false;
  int setsCompleted_ = 0;
  int valuesRead_ = 0;
  int idTokens_ = 0;
};

bool MeasurementSet::Read(std::string_view expectedType, std::string_view path) {
  const std::string where(path);
  platform::File file;
  errno = 0;
  if (!file.Open(path, platform::File::Mode::kRead)) {
    const int error = errno != 0 ? errno : ENOENT;
    platform::ShowMessageWithDetail(resources::kOpenIsoFileError,
                                    where + ": " + std::strerror(error));
    return false;
  }
  LineReader reader(file);
  std::string line;
  std::uint64_t fileLength = 0;
  try {
    fileLength = file.Length();
    reader.Next(line);
  } catch (const platform::FileException&) {
    line.clear();
  }
  if (line.empty()) {
    platform::ShowMessageWithDetail(resources::kReadIsoFileError,
                                    where + ": line 1: the file is empty or cannot be read");
    return false;
  }
  const std::string typeFound =
      where + ": line 1: expected " + std::string(expectedType) + ", found " + FirstWord(line);
  if (line.size() < kTypeLength || line.find('\n') < kTypeLength ||
      !std::all_of(line.begin() + kTypeLength, line.end(), IsLineEnd)) {
    platform::ShowMessageWithDetail(resources::kIsoFileError, typeFound);
    return false;
  }
  const std::string_view type = std::string_view(line).substr(0, kTypeLength);
  if (expectedType.substr(0, kTypeLength) != type) {
    platform::ShowMessageWithDetail(resources::kNotSpecifiedIsoFile, typeFound);
    return false;
  }
  type_ = type;

  It8Parser parser(*this, reader, fileLength);
  using Result = It8Parser::Result;
  Result result = Result::kReadError;
  try {
    result = parser.Run();
  } catch (const platform::FileException&) {
  }
  file.Close();
  if (result == Result::kNoMemory) return false;  // Allocate has told the user
  if (result == Result::kEndOfFile && !parser.Complete()) {
    platform::ShowMessageWithDetail(resources::kUnexpectedEndOfFile,
                                    where + ": the file ends after line " +
                                        std::to_string(reader.LineNumber()) +
                                        ", before its format and data sections are complete");
    return false;
  }
  if (result == Result::kReadError) {
    platform::ShowMessageWithDetail(
        resources::kReadFileError,
        where + ": cannot read past line " + std::to_string(reader.LineNumber()));
    return false;
  }
  if (result == Result::kBroken) {
    platform::ShowMessageWithDetail(resources::kNotStandardIsoFile,
                                    where + ": line " + std::to_string(reader.LineNumber()) +
                                        " breaks the IT8.7 format: \"" + reader.LastLine() + "\"");
    return false;
  }
  if (illuminant.empty()) illuminant = "\"D50\"";
  if (observer.empty()) observer = "\"2\"";
  return true;
}

}  // namespace measure
