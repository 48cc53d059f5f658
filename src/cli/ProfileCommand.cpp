// tintara profile show: what the profile viewer shows of an ICC profile (the header fields in
// their text forms, the rendering intent, the media flags and the tag table), or one tag
// decoded.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "icc/IccProfile.h"
#include "platform/File.h"

namespace cli {
namespace {

using icc::IccProfile;
using icc::Signature;

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

void Field(const char* label, const std::string& value) {
  std::printf("%-25s%s\n", label, value.c_str());
}

const char* IntentName(std::uint32_t intent) {
  static const char* const kNames[] = {"Perceptual", "Relative", "Saturation", "Absolute"};
  return intent < 4 ? kNames[intent] : "none";
}

void ShowHeader(const IccProfile& profile) {
  Field("Size:", profile.GetProfileSizeText());
  Field("Version:", profile.GetVersionText());
  Field("Profile file signature:", Quoted(profile.GetFileSignatureText()));
  Field("Data color space:", Quoted(profile.GetDataColourSpaceText()));
  Field("Interchange space:", Quoted(profile.GetConnectionSpaceText()));
  Field("Device manufacturer:", Quoted(profile.GetDeviceManufacturerText()));
  Field("Creation date:", profile.GetCreationDateText());
  Field("Illuminant  XYZ:", profile.GetIlluminantText());
  Field("Primary platform:", Quoted(profile.GetPrimaryPlatformText()));
  Field("CMM Type:", Quoted(profile.GetCmmTypeText()));
  Field("Profile class:", Quoted(profile.GetDeviceClassText()));
  Field("Flags:", profile.GetFlagsText());
  Field("Device model:", Quoted(profile.GetDeviceModelText()));
  Field("Tags:", std::to_string(profile.GetTagCount()));
  const std::uint32_t intent = profile.GetRenderingIntent();
  Field("Rendering intent:", std::string(IntentName(intent)) + " (" + std::to_string(intent) + ")");
  // The viewer's media boxes are checked while the attribute bits are clear.
  const std::uint32_t attributes = profile.GetDeviceAttributes();
  Field("Ref/(Trans):", (attributes & 1) == 0 ? "checked" : "not checked");
  Field("Glossy/(Matte):", (attributes & 2) == 0 ? "checked" : "not checked");
}

void ShowTagTable(IccProfile& profile) {
  std::printf("\n%5s  %-9s  %-6s  %10s  %10s\n", "Index", "Signature", "Type", "Offset", "Size");
  for (int i = 0; i < static_cast<int>(profile.GetTagCount()); ++i) {
    const Signature type = profile.GetTagTypeAt(i);
    std::printf("%5d  %-9s  %-6s  %10u  %10s\n", i, Quoted(profile.GetTagSignatureText(i)).c_str(),
                type == 0xFFFFFFFFu ? "-" : Quoted(icc::SignatureText(type)).c_str(),
                profile.GetTagEntryAt(i)->offset, profile.GetTagSizeText(i).c_str());
  }
}

void Check(int result, const std::string& what) {
  if (result != icc::kOk) {
    throw std::runtime_error("cannot read " + what + " (result " + std::to_string(result) + ")");
  }
}

template <typename Value>
void ShowValues(const char* title, const Value* values, std::uint64_t count) {
  std::printf("%s\n", title);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (i % 8 == 0) std::printf("%8llu:", static_cast<unsigned long long>(i));
    std::printf(" %5u", unsigned{values[i]});
    if (i % 8 == 7 || i + 1 == count) std::printf("\n");
  }
}

void ShowCurve(IccProfile& profile, Signature signature) {
  std::uint32_t count = 0;
  Check(profile.GetCurveCount(signature, count), "the curve");
  std::vector<std::uint16_t> entries(count);
  Check(profile.GetCurveEntries(signature, entries.data(), entries.size()), "the curve");
  std::printf("Entries: %u\n", count);
  if (count == 1) {
    std::printf("Gamma: %5.2f\n", (entries[0] >> 8) + (entries[0] & 0xFF) / 256.0);
  } else if (count > 1) {
    ShowValues("Curve entries:", entries.data(), entries.size());
  }
  std::uint16_t table[256];
  Check(profile.CurveToTable(signature, table), "the curve table");
  ShowValues("Table (256 input levels):", table, 256);
}

void ShowXyz(IccProfile& profile, Signature signature) {
  float x, y, z;
  Check(profile.GetXyz(signature, x, y, z), "the XYZ tag");
  std::printf("X: %9.4f\nY: %9.4f\nZ: %9.4f\n", x, y, z);
}

void ShowText(IccProfile& profile, Signature signature) {
  std::uint32_t length = 0;
  Check(profile.GetTextLength(signature, length), "the text");
  std::vector<char> text(std::size_t{length} + 1);
  Check(profile.GetText(signature, text.data(), text.size()), "the text");
  std::printf("Text length: %u\nText: %s\n", length, text.data());
}

// UCS-2 (as the Unicode part holds it) to UTF-8.
std::string Utf8(const std::vector<std::uint16_t>& units) {
  std::string text;
  for (std::uint16_t u : units) {
    if (u == 0) break;
    if (u < 0x80) {
      text += static_cast<char>(u);
    } else if (u < 0x800) {
      text += static_cast<char>(0xC0 | (u >> 6));
      text += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (u >> 12));
      text += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return text;
}

void ShowDescription(IccProfile& profile, Signature signature, std::uint32_t tagSize) {
  icc::DescriptionParts parts;
  Check(profile.GetDescriptionParts(signature, parts), "the description");
  // The counts come from the file; no text can be longer than the tag.
  std::vector<char> ascii(std::size_t{std::min(parts.asciiCount, tagSize)} + 1);
  std::vector<std::uint16_t> unicode(std::size_t{std::min(parts.unicodeCount, tagSize)} + 1);
  std::vector<char> script(std::size_t{parts.scriptCount} + 1);
  Check(profile.GetDescriptionTexts(signature, ascii.data(), ascii.size(), unicode.data(),
                                    unicode.size(), script.data(), script.size()),
        "the description");
  std::printf("ASCII length: %u\nASCII text: %s\n", parts.asciiCount, ascii.data());
  std::printf("Unicode language code: %u\nUnicode length: %u\nUnicode text: %s\n",
              parts.unicodeCode, parts.unicodeCount, Utf8(unicode).c_str());
  std::printf("ScriptCode code: %u\nScriptCode length: %u\nScriptCode text: %s\n",
              unsigned{parts.scriptCode}, unsigned{parts.scriptCount}, script.data());
}

void ShowMatrix(IccProfile& profile, Signature signature) {
  float matrix[9];
  Check(profile.GetLutMatrix(signature, matrix), "the matrix");
  std::printf("Matrix:\n");
  for (int row = 0; row < 3; ++row) {
    std::printf("  %9.4f  %9.4f  %9.4f\n", matrix[3 * row], matrix[3 * row + 1],
                matrix[3 * row + 2]);
  }
}

std::uint64_t ClutValues(std::uint32_t inputs, std::uint32_t outputs, std::uint32_t grid) {
  std::uint64_t values = outputs;
  for (std::uint32_t i = 0; i < inputs; ++i) values *= grid;
  return values;
}

template <typename Counts, typename Value>
void ShowLut(IccProfile& profile, Signature signature, const Counts& counts,
             std::uint32_t inputEntries, std::uint32_t outputEntries) {
  std::printf("Input channels: %u\nOutput channels: %u\nGrid points: %u\n", counts.inputChannels,
              counts.outputChannels, counts.gridPoints);
  ShowMatrix(profile, signature);
  std::vector<Value> table(std::max(inputEntries, outputEntries));
  for (std::uint32_t c = 0; c < counts.inputChannels; ++c) {
    Check(profile.GetLutInputTable(signature, counts, c, table.data()), "an input table");
    ShowValues(("Input table " + std::to_string(c) + ":").c_str(), table.data(), inputEntries);
  }
  std::vector<Value> clut(
      ClutValues(counts.inputChannels, counts.outputChannels, counts.gridPoints));
  Check(profile.GetLutClut(signature, counts, clut.data()), "the colour lookup table");
  ShowValues("Colour lookup table:", clut.data(), clut.size());
  for (std::uint32_t c = 0; c < counts.outputChannels; ++c) {
    Check(profile.GetLutOutputTable(signature, counts, c, table.data()), "an output table");
    ShowValues(("Output table " + std::to_string(c) + ":").c_str(), table.data(), outputEntries);
  }
}

void ShowTag(IccProfile& profile, const std::string& name) {
  // Signatures shorter than four characters are padded with blanks, as in "XYZ ".
  std::string padded = name.substr(0, 4);
  padded.resize(4, ' ');
  const Signature signature = icc::MakeSignature(padded);
  const int index = profile.FindTag(signature);
  if (index < 0) throw std::runtime_error("the profile has no tag '" + padded + "'");
  const Signature type = profile.GetTagTypeAt(index);
  std::printf("Tag: '%s'\nType: '%s'\nSize: %s\n", padded.c_str(), icc::SignatureText(type).c_str(),
              profile.GetTagSizeText(index).c_str());
  if (type == icc::kCurveType) {
    ShowCurve(profile, signature);
  } else if (type == icc::kXyzType) {
    ShowXyz(profile, signature);
  } else if (type == icc::kTextType) {
    ShowText(profile, signature);
  } else if (type == icc::kDescriptionType) {
    ShowDescription(profile, signature, profile.GetTagEntryAt(index)->size);
  } else if (type == icc::kLut8Type) {
    icc::Lut8Counts counts;
    Check(profile.GetLutCounts(signature, counts), "the table counts");
    ShowLut<icc::Lut8Counts, std::uint8_t>(profile, signature, counts, 256, 256);
  } else if (type == icc::kLut16Type) {
    icc::Lut16Counts counts;
    Check(profile.GetLutCounts(signature, counts), "the table counts");
    std::printf("Input entries: %u\nOutput entries: %u\n", counts.inputEntries,
                counts.outputEntries);
    ShowLut<icc::Lut16Counts, std::uint16_t>(profile, signature, counts, counts.inputEntries,
                                             counts.outputEntries);
  } else {
    std::printf("(this tag type is not decoded)\n");
  }
}

int Profile(const Context&, const Options& options) {
  const std::vector<std::string>& args = options.Positional();
  if (args.size() != 2 || args[0] != "show") throw UsageError("profile takes show FILE");
  platform::File file;
  if (!file.Open(args[1], platform::File::Mode::kRead)) {
    throw std::runtime_error("cannot open " + args[1]);
  }
  IccProfile profile;
  const int result = profile.Read(file);
  if (result != icc::kOk) {
    throw std::runtime_error("cannot read the profile " + args[1] + " (result " +
                             std::to_string(result) + ")");
  }
  if (const auto tag = options.Value("tag")) {
    ShowTag(profile, *tag);
  } else {
    ShowHeader(profile);
    ShowTagTable(profile);
  }
  return 0;
}

const CommandRegistration kProfile({"profile",
                                    "show an ICC profile's header and tag table, or one tag",
                                    "show FILE [--tag SIG]",
                                    {
                                        {"tag", true, "SIG  decode the tag with this signature"},
                                    },
                                    Profile});

}  // namespace
}  // namespace cli
