#include "lut/LutTag.h"

#include <new>

#include "platform/FrontEnd.h"
#include "resources/StringTable.h"

namespace lut {
namespace {

// Reads the tag through the readers of its type: Counts is Lut8Counts or Lut16Counts, Value
// the stored value's type.
template <typename Counts, typename Value>
bool Read(icc::IccProfile& profile, LutTag& tag, LutPart part) {
  Counts counts;
  if (profile.GetLutCounts(tag.signature, counts) != icc::kOk) return false;
  if (profile.GetLutMatrix(tag.signature, tag.matrix) != icc::kOk) return false;
  tag.inputChannels = counts.inputChannels;
  tag.outputChannels = counts.outputChannels;
  tag.gridPoints = counts.gridPoints;
  if constexpr (std::is_same_v<Counts, icc::Lut16Counts>) {
    tag.inputEntries = counts.inputEntries;
    tag.outputEntries = counts.outputEntries;
  } else {
    tag.inputEntries = tag.outputEntries = 256;
  }
  const auto readTables = [&](bool input, std::vector<std::vector<std::uint16_t>>& tables) {
    const std::uint32_t channels = input ? counts.inputChannels : counts.outputChannels;
    std::vector<Value> buffer(input ? tag.inputEntries : tag.outputEntries);
    for (std::uint32_t c = 0; c < channels; ++c) {
      const int result = input ? profile.GetLutInputTable(tag.signature, counts, c, buffer.data())
                               : profile.GetLutOutputTable(tag.signature, counts, c, buffer.data());
      if (result != icc::kOk) return false;
      tables.emplace_back(buffer.begin(), buffer.end());
    }
    return true;
  };
  if (part == LutPart::kInputTables) return readTables(true, tag.inputTables);
  if (part == LutPart::kOutputTables) return readTables(false, tag.outputTables);
  if (part == LutPart::kClut) {
    std::size_t values = counts.outputChannels;
    for (std::uint32_t i = 0; i < counts.inputChannels; ++i) values *= counts.gridPoints;
    std::vector<Value> buffer(values);
    if (profile.GetLutClut(tag.signature, counts, buffer.data()) != icc::kOk) return false;
    tag.clut.assign(buffer.begin(), buffer.end());
  }
  return true;
}

}  // namespace

LutTag ReadLutTag(icc::IccProfile& profile, int index, LutPart part) {
  LutTag tag;
  tag.signature = profile.GetTagSignatureAt(index);
  const icc::Signature type = profile.GetTagTypeAt(index);
  try {
    bool read = false;
    if (type == icc::kLut8Type) {
      tag.eightBit = true;
      read = Read<icc::Lut8Counts, std::uint8_t>(profile, tag, part);
    } else if (type == icc::kLut16Type) {
      read = Read<icc::Lut16Counts, std::uint16_t>(profile, tag, part);
    }
    if (read) {
      tag.typeText = icc::SignatureText(type);
      return tag;
    }
  } catch (const std::bad_alloc&) {
    // The pages then show an empty tag, as for one that cannot be read; the user learns why.
    platform::ShowMessage(resources::kMemoryError, platform::Icon::kExclamation,
                          platform::Buttons::kOk);
  }
  return LutTag{};
}

}  // namespace lut
