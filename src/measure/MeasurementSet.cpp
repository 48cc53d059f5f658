/*
 * Keeps a table of measured values, one row of floats per set, with a fixed-length name slot for
 * each field and an id slot for each set. The three arrays live in locked memory blocks that
 * Allocate creates together and Release drops together. Allocate must succeed before there is
 * anything to store; until then both counts are 0 and the index checks refuse access. The block
 * getters hand out copies, while the setters write into the table itself. The dialog functions
 * obtain a path and pass it to Read or Write.
 */
#include "measure/MeasurementSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/FrontEnd.h"
#include "resources/StringTable.h"

namespace measure {
namespace {

using platform::MemoryBlock;

// A zero-filled block of `count` floats, locked, or an empty block after the memory message.
MemoryBlock FloatCopy(std::size_t count, int messageId, float** data) {
  MemoryBlock block = MemoryBlock::Allocate(count * sizeof(float));
  *data = block ? static_cast<float*>(block.Lock()) : nullptr;
  // A failed allocation and a failed lock end alike. Callers test the data pointer before they
  // copy; on success the block is returned still locked, so that pointer can be used.
  if (*data == nullptr) {
    block.Free();
    platform::ShowMessage(messageId, platform::Icon::kStop);
  }
  return block;
}

// The text of a zero-padded slot, without its padding.
std::string SlotText(const char* slot, std::size_t length) {
  // The search stops at the slot's end, so a name that fills the whole slot and has no terminating
  // zero is still read correctly.
  return std::string(slot, std::find(slot, slot + length, '\0'));
}

void StoreSlot(char* slot, std::size_t length, std::string_view text) {
  // Clearing first removes the rest of a longer old text: "LAB" stored over "SAMPLE" would
  // otherwise read "LABPLE". Text longer than the slot is cut and then has no terminator.
  std::memset(slot, 0, length);
  std::memcpy(slot, text.data(), std::min(length, text.size()));
}

}  // namespace

void MeasurementSet::Clear() {
  Release();
}

// The type text in type_ is not touched, so it survives both Clear and a new Allocate.
void MeasurementSet::Release() {
  fieldNamesBlock_.Free();
  sampleIdsBlock_.Free();
  valuesBlock_.Free();
  fieldNames_ = nullptr;
  sampleIds_ = nullptr;
  values_ = nullptr;
  // The counts must go to 0 together with the pointers: the accessors check indexes against the
  // counts and do not test for null.
  setCount_ = 0;
  fieldCount_ = 0;
}

bool MeasurementSet::Allocate(int setCount, int fieldCount) {
  // Negative counts are refused before Release, so the present table is kept. Past this point the
  // old contents are lost even when the new allocation fails.
  if (setCount < 0 || fieldCount < 0) return false;
  Release();
  const auto sets = static_cast<std::size_t>(setCount);
  const auto fields = static_cast<std::size_t>(fieldCount);
  fieldNamesBlock_ = MemoryBlock::Allocate(fields * kFieldNameLength);
  // Each block is requested after the one before it succeeded. Release has emptied all three, so
  // one failure stops the chain and leaves the later blocks empty.
  if (fieldNamesBlock_) sampleIdsBlock_ = MemoryBlock::Allocate(sets * kSampleIdLength);
  if (sampleIdsBlock_) valuesBlock_ = MemoryBlock::Allocate(sets * fields * sizeof(float));
  if (valuesBlock_) {
    fieldNames_ = static_cast<char*>(fieldNamesBlock_.Lock());
    sampleIds_ = static_cast<char*>(sampleIdsBlock_.Lock());
    values_ = static_cast<float*>(valuesBlock_.Lock());
  }
  // Locking can fail as well, so the pointers are tested rather than the blocks. A partly built
  // table is dropped as a whole.
  if (fieldNames_ == nullptr || sampleIds_ == nullptr || values_ == nullptr) {
    Release();
    platform::ShowMessage(resources::kMemoryError, platform::Icon::kStop);
    return false;
  }
  // The counts are set last, once all three arrays can be reached.
  setCount_ = setCount;
  fieldCount_ = fieldCount;
  return true;
}

// Values lie set by set: with 3 fields, set 2 and field 1 are at 2 * 3 + 1 = 7. The 0 returned for
// a bad index cannot be told from a stored 0.
float MeasurementSet::GetValue(int set, int field) const {
  if (set < 0 || set >= setCount_ || field < 0 || field >= fieldCount_) return 0.0f;
  return values_[static_cast<std::size_t>(set) * fieldCount_ + field];
}

bool MeasurementSet::SetValue(int set, int field, float value) {
  if (set < 0 || set >= setCount_ || field < 0 || field >= fieldCount_) return false;
  values_[static_cast<std::size_t>(set) * fieldCount_ + field] = value;
  return true;
}

// The caller gets a copy, so changing it does not alter the table. A bad index gives an empty
// block without a message.
MemoryBlock MeasurementSet::GetSet(int set) const {
  if (set < 0 || set >= setCount_ || fieldCount_ < 1) return {};
  float* copy = nullptr;
  // The block is one float longer than the set, and the extra place at the end stays zero.
  MemoryBlock block =
      FloatCopy(static_cast<std::size_t>(fieldCount_) + 1, resources::kMemoryError, &copy);
  if (copy != nullptr) {
    std::copy_n(values_ + static_cast<std::size_t>(set) * fieldCount_, fieldCount_, copy);
  }
  return block;
}

// Replaces a whole row, so the count must equal the number of fields; otherwise nothing is
// written.
bool MeasurementSet::SetSet(int set, const float* values, int count) {
  if (count != fieldCount_ || set < 0 || set >= setCount_) return false;
  std::copy_n(values, count, values_ + static_cast<std::size_t>(set) * fieldCount_);
  return true;
}

MemoryBlock MeasurementSet::GetField(int field) const {
  if (field < 0 || field >= fieldCount_ || setCount_ < 1) return {};
  float* copy = nullptr;
  MemoryBlock block =
      FloatCopy(static_cast<std::size_t>(setCount_) + 1, resources::kNoEnoughMemory, &copy);
  if (copy != nullptr) {
    // The values of one field lie fieldCount_ places apart: with 3 fields, field 1 is gathered
    // from places 1, 4, 7 and so on.
    for (int set = 0; set < setCount_; ++set) {
      copy[set] = values_[static_cast<std::size_t>(set) * fieldCount_ + field];
    }
  }
  return block;
}

bool MeasurementSet::SetField(int field, const float* values, int count) {
  // The field index is checked too: a field outside the counts has no place to copy to.
  if (count != setCount_ || field < 0 || field >= fieldCount_) return false;
  for (int set = 0; set < setCount_; ++set) {
    values_[static_cast<std::size_t>(set) * fieldCount_ + field] = values[set];
  }
  return true;
}

MemoryBlock MeasurementSet::GetAllValues() const {
  if (setCount_ < 1 || fieldCount_ < 1) return {};
  const std::size_t total = static_cast<std::size_t>(setCount_) * fieldCount_;
  float* copy = nullptr;
  MemoryBlock block = FloatCopy(total + 1, resources::kMemoryError, &copy);
  if (copy != nullptr) std::copy_n(values_, total, copy);
  return block;
}

bool MeasurementSet::SetAllValues(const float* values, int totalCount, int fieldCount) {
  // The total alone would not prove the shape, since 12 values fit 4 sets of 3 fields as well as 3
  // of 4. The product is formed in 64 bits because it could overflow an int.
  if (fieldCount != fieldCount_ ||
      static_cast<std::int64_t>(totalCount) != static_cast<std::int64_t>(setCount_) * fieldCount_) {
    return false;
  }
  std::copy_n(values, totalCount, values_);
  return true;
}

std::optional<std::string> MeasurementSet::GetType() const {
  if (type_.empty()) return std::nullopt;
  return type_;
}

// Text beyond kTypeLength characters is dropped silently; an empty text makes GetType return no
// value.
void MeasurementSet::SetType(std::string_view text) {
  type_ = text.substr(0, kTypeLength);
}

// The result counts from 1 so that 0 can mean not found; subtract 1 before passing it to GetValue
// or GetField. The comparison is exact, and the first of several equal names wins.
int MeasurementSet::FindField(std::string_view name) const {
  for (int field = 0; field < fieldCount_; ++field) {
    if (GetFieldName(field) == name) return field + 1;
  }
  return 0;
}

// An index out of range gives the same empty string as a field without a name.
std::string MeasurementSet::GetFieldName(int field) const {
  if (field < 0 || field >= fieldCount_) return {};
  return SlotText(fieldNames_ + static_cast<std::size_t>(field) * kFieldNameLength,
                  kFieldNameLength);
}

std::string MeasurementSet::GetSampleId(int set) const {
  if (set < 0 || set >= setCount_) return {};
  return SlotText(sampleIds_ + static_cast<std::size_t>(set) * kSampleIdLength, kSampleIdLength);
}

// A name longer than its slot is cut and the call still returns true, so FindField with the full
// name will not find it.
bool MeasurementSet::SetFieldName(int field, std::string_view name) {
  if (field < 0 || field >= fieldCount_) return false;
  StoreSlot(fieldNames_ + static_cast<std::size_t>(field) * kFieldNameLength, kFieldNameLength,
            name);
  return true;
}

bool MeasurementSet::SetSampleId(int set, std::string_view id) {
  if (set < 0 || set >= setCount_) return false;
  StoreSlot(sampleIds_ + static_cast<std::size_t>(set) * kSampleIdLength, kSampleIdLength, id);
  return true;
}

namespace {

constexpr const char* kIsoFilter = "ISO Files (*.*) | *.* ||";

// The chosen path, when the user confirmed one of 1 to 127 characters.
std::optional<std::string> ChooseIsoFile(bool open) {
  platform::FileChoice choice;
  choice.open = open;
  choice.filter = kIsoFilter;
  std::optional<std::string> path = platform::ChooseFile(choice);
  // A cancelled dialog, an empty path and one that is too long look the same to the caller, and no
  // message is shown here.
  if (!path || path->empty() || path->size() > 127) return std::nullopt;
  return path;
}

}  // namespace

// False means either that no usable path was chosen or that Read failed; without a path Read is
// not called.
bool MeasurementSet::ReadWithDialog(std::string_view expectedType) {
  const std::optional<std::string> path = ChooseIsoFile(true);
  return path && Read(expectedType, *path);
}

bool MeasurementSet::WriteWithDialog() {
  const std::optional<std::string> path = ChooseIsoFile(false);
  return path && Write(*path);
}

}  // namespace measure
