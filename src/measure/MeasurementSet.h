#pragma once
// The content of one IT8.7 measurement file: sets (one per colour patch, named by a sample
// identifier) times data fields (named columns), as 32-bit floats, plus the file's type and its
// eight header strings. The large arrays live in movable memory blocks owned by the set.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MemoryBlock.h"

namespace measure {

class MeasurementSet {
 public:
  static constexpr std::size_t kFieldNameLength = 16;
  static constexpr std::size_t kSampleIdLength = 10;
  static constexpr std::size_t kTypeLength = 7;

  MeasurementSet() = default;
  MeasurementSet(const MeasurementSet&) = delete;
  MeasurementSet& operator=(const MeasurementSet&) = delete;
  virtual ~MeasurementSet() = default;

  // Frees the arrays and sets both counts to 0; the header strings stay.
  void Clear();
  // Fieldnames, sample identifiers and values for the counts (all zero). False without a
  // message for a negative count; on lack of memory message 2152 and false.
  bool Allocate(int setCount, int fieldCount);
  // Frees the arrays and leaves the set empty (counts 0, no arrays).
  void Release();

  int GetSetCount() const { return setCount_; }
  int GetFieldCount() const { return fieldCount_; }

  // The value of (set, field); 0.0 outside the counts.
  float GetValue(int set, int field) const;
  bool SetValue(int set, int field, float value);
  // fieldCount + 1 floats (the set's values and a trailing 0), or an empty block.
  platform::MemoryBlock GetSet(int set) const;
  bool SetSet(int set, const float* values, int count);
  // setCount + 1 floats (one field over all sets and a trailing 0), or an empty block.
  platform::MemoryBlock GetField(int field) const;
  bool SetField(int field, const float* values, int count);
  // setCount * fieldCount + 1 floats (all values, set-major, and a trailing 0), or empty.
  platform::MemoryBlock GetAllValues() const;
  bool SetAllValues(const float* values, int totalCount, int fieldCount);

  std::optional<std::string> GetType() const;
  // Keeps the first seven characters.
  void SetType(std::string_view text);

  // 1-based index of the first field with exactly this name, 0 when there is none.
  int FindField(std::string_view name) const;
  // The name of a field and the identifier of a set (empty outside the counts).
  std::string GetFieldName(int field) const;
  std::string GetSampleId(int set) const;
  // Store a name (cut to 16 characters) or an identifier (cut to 10); false outside the counts.
  bool SetFieldName(int field, std::string_view name);
  bool SetSampleId(int set, std::string_view id);

  // Reads an IT8.7 file of the expected type; shows its own messages on failure.
  bool Read(std::string_view expectedType, std::string_view path);
  // Writes the set as an IT8.7 file; rewrites prodDate to the current year and month.
  bool Write(std::string_view path);
  // Let the user choose the file, then Read / Write it.
  bool ReadWithDialog(std::string_view expectedType);
  bool WriteWithDialog();

  // Header values as they stand in the file, enclosing double quotes included.
  std::string originator;
  std::string descriptor;
  std::string created;
  std::string prodDate;
  std::string serial;
  std::string manufacturer;
  std::string illuminant;
  std::string observer;

 private:
  friend class It8Parser;

  // The blocks stay locked while the set owns them; the pointers are their locked contents.
  platform::MemoryBlock fieldNamesBlock_;
  platform::MemoryBlock sampleIdsBlock_;
  platform::MemoryBlock valuesBlock_;
  char* fieldNames_ = nullptr;
  char* sampleIds_ = nullptr;
  float* values_ = nullptr;
  int setCount_ = 0;
  int fieldCount_ = 0;
  std::string type_;
};

}  // namespace measure
