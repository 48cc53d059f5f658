// Feeds any bytes to IccProfile::Read as a profile file, then runs every tag reader on every
// tag and writes the profile back. Buffers are exactly as large as the counts the readers
// return, so that a read or write past them is caught by AddressSanitizer.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/File.h"
#include "platform/RecordingFrontEnd.h"

namespace {

// Each input is written to one file in a temporary folder that the whole process shares, and
// parsed from there. A rejected profile must hold no tags; an accepted one goes through the header
// texts, then ReadEveryTag, which hands lookup tables to ReadLut. Last, the profile is written to
// a second file and read back, and the tag counts must agree. Broken expectations trap, so the
// fuzzer reports them as crashes.
const std::string& Folder() {
  static const std::string folder = [] {
    // A writable array, because mkdtemp replaces the six X characters in place.
    char name[] = "/tmp/tintara-fuzz-icc-XXXXXX";
    return std::string(::mkdtemp(name));
  }();
  return folder;
}

// The table holds outputs times grid to the power of inputs: 3 inputs, 4 outputs and 17 grid
// points give 17 * 17 * 17 * 4 = 19,652 values.
std::uint64_t ClutValues(std::uint32_t inputs, std::uint32_t outputs, std::uint32_t grid) {
  std::uint64_t values = outputs;
  for (std::uint32_t i = 0; i < inputs; ++i) values *= grid;
  return values;
}

// Counts picks the 8-bit or 16-bit overloads and Value must be the matching element type. The
// entry arguments size a buffer for one channel's table, which is reused for each channel.
template <typename Counts, typename Value>
void ReadLut(icc::IccProfile& profile, icc::Signature signature, const Counts& counts,
             std::uint32_t inputEntries, std::uint32_t outputEntries) {
  float matrix[9];
  profile.GetLutMatrix(signature, matrix);
  std::vector<Value> input(inputEntries);
  // The bound includes the count itself, so 3 channels ask for indexes 0 to 3, one request more
  // than there are channels. The output loop does the same.
  for (std::uint32_t c = 0; c <= counts.inputChannels; ++c) {
    profile.GetLutInputTable(signature, counts, c, input.data());
  }
  std::vector<Value> clut(
      ClutValues(counts.inputChannels, counts.outputChannels, counts.gridPoints));
  profile.GetLutClut(signature, counts, clut.data());
  std::vector<Value> output(outputEntries);
  for (std::uint32_t c = 0; c <= counts.outputChannels; ++c) {
    profile.GetLutOutputTable(signature, counts, c, output.data());
  }
}

// Readers are chosen by signature, not by the tag's type, so each one also meets tags of types it
// does not handle. Where a result sizes a buffer or leads to further reads, the status is checked
// first; the other results are discarded, since running the reader is the point.
void ReadEveryTag(icc::IccProfile& profile) {
  for (int i = 0; i < static_cast<int>(profile.GetTagCount()); ++i) {
    const icc::Signature signature = profile.GetTagSignatureAt(i);
    profile.GetTagTypeAt(i);
    profile.GetTagSignatureText(i);
    profile.GetTagSizeText(i);

    std::uint32_t count = 0;
    if (profile.GetCurveCount(signature, count) == icc::kOk) {
      std::vector<std::uint16_t> entries(count);
      profile.GetCurveEntries(signature, entries.data(), entries.size());
    }
    std::uint16_t table[256];
    profile.CurveToTable(signature, table);
    float x, y, z;
    profile.GetXyz(signature, x, y, z);

    std::uint32_t length = 0;
    profile.GetTextLength(signature, length);
    // Widening before adding 1 keeps a length of 0xFFFFFFFF from wrapping to 0, and a length of 0
    // still gives a one-byte buffer.
    std::vector<char> text(std::size_t{length} + 1);
    profile.GetText(signature, text.data(), text.size());

    if (profile.GetDescriptionLength(signature, length) == icc::kOk && length > 0) {
      std::vector<char> description(length);
      profile.GetDescription(signature, length, description.data());
    }
    icc::DescriptionParts parts;
    if (profile.GetDescriptionParts(signature, parts) == icc::kOk) {
      // The counts of a part are only bounded by the tag when the part lies inside it.
      std::vector<char> ascii(64), script(std::size_t{parts.scriptCount} + 1);
      std::vector<std::uint16_t> unicode(64);
      profile.GetDescriptionTexts(signature, ascii.data(), ascii.size(), unicode.data(),
                                  unicode.size(), script.data(), script.size());
    }

    icc::ParametricCurve parametric;
    profile.GetParametricCurve(signature, parametric);
    std::vector<icc::LocalizedText> records;
    profile.GetMultiLocalized(signature, records);
    std::vector<double> numbers;
    profile.GetS15Fixed16Array(signature, numbers);
    icc::Signature value;
    profile.GetSignatureValue(signature, value);
    icc::ViewingConditions view;
    profile.GetViewingConditions(signature, view);
    icc::Measurement measurement;
    profile.GetMeasurement(signature, measurement);
    icc::Chromaticity chromaticity;
    profile.GetChromaticity(signature, chromaticity);
    icc::LutAToB lut;
    profile.GetLutAToB(signature, lut);

    icc::Lut8Counts counts8;
    if (profile.GetLutCounts(signature, counts8) == icc::kOk) {
      // The 8-bit form has no entry counts to pass: its tables are 256 entries per channel, while
      // the 16-bit form below takes both sizes from the tag.
      ReadLut<icc::Lut8Counts, std::uint8_t>(profile, signature, counts8, 256, 256);
    }
    icc::Lut16Counts counts16;
    if (profile.GetLutCounts(signature, counts16) == icc::kOk) {
      ReadLut<icc::Lut16Counts, std::uint16_t>(profile, signature, counts16, counts16.inputEntries,
                                               counts16.outputEntries);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::RecordingFrontEnd frontEnd;
  frontEnd.answers = {platform::Answer::kYes};
  platform::ScopedFrontEnd scoped(frontEnd);
  const std::string path = Folder() + "/input.icc";
  // Opening with "wb" truncates, so a shorter input keeps no tail of the one before; closing
  // flushes the bytes before the file is opened again for reading.
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kRead)) return 0;
  icc::IccProfile profile;
  const int result = profile.Read(file);
  // A failed Read must leave the profile empty, not half filled with tags.
  if (result != icc::kOk) {
    if (profile.GetTagCount() != 0) __builtin_trap();
    return 0;
  }
  profile.GetVersionText();
  profile.GetCreationDateText();
  profile.GetIlluminantText();
  ReadEveryTag(profile);

  platform::File copy;
  // The mode must allow both directions, as the same open file is written and then read back.
  if (copy.Open(Folder() + "/copy.icc", platform::File::Mode::kCreateReadWrite)) {
    if (profile.Write(copy) != icc::kOk) __builtin_trap();
    icc::IccProfile again;
    // Only the tag count is compared after the round trip, not the contents of the tags.
    if (again.Read(copy) != icc::kOk || again.GetTagCount() != profile.GetTagCount()) {
      __builtin_trap();
    }
  }
  return 0;
}
