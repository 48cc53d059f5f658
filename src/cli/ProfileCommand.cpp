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
#include "cli/FileChecks.h"
#include "icc/IccNumbers.h"
#include "icc/IccProfile.h"
#include "icc/TagParsers.h"
#include "platform/File.h"

namespace cli {
namespace {

using icc::IccProfile;
using icc::Signature;

// Decodes one ICC profile to the terminal, either as a whole or one tag at a time. Profile checks
// the arguments and the file length, reads the file into an IccProfile, then calls ShowHeader and
// ShowTagTable, or ShowTag when --tag is given. ShowTag picks a printer by the type stored in the
// tag, and that printer fetches its values from the profile and prints them to stdout. Failed
// fetches become exceptions through Check, and Profile puts the file name in front of them. Where
// a buffer's size depends on the tag, the counts have to be fetched before the data.
std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// The label is padded to 25 columns, so the values line up; the longest label in ShowHeader has 23
// characters. A longer label would push its value to the right.
void Field(const char* label, const std::string& value) {
  std::printf("%-25s%s\n", label, value.c_str());
}

// Only 0 to 3 index the array; a larger value from the file yields "none", and ShowHeader prints
// the raw number beside it, as in "none (7)".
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
  // Each bit is tested on its own: with attributes 2, bit 0 is clear and this line says "checked",
  // while the next one says "not checked".
  Field("Ref/(Trans):", (attributes & 1) == 0 ? "checked" : "not checked");
  Field("Glossy/(Matte):", (attributes & 2) == 0 ? "checked" : "not checked");
}

// Lists the tags by their index in the profile, one row each. The column widths of the heading and
// of the rows have to be changed together.
void ShowTagTable(IccProfile& profile) {
  std::printf("\n%5s  %-9s  %-6s  %10s  %10s\n", "Index", "Signature", "Type", "Offset", "Size");
  for (int i = 0; i < static_cast<int>(profile.GetTagCount()); ++i) {
    // The type is fetched apart from the table entry, and the value 0xFFFFFFFF is shown as a plain
    // dash instead of being turned into four characters.
    const Signature type = profile.GetTagTypeAt(i);
    // The quoted strings are temporaries that live until the end of this full expression, so their
    // c_str() pointers are valid only inside this call. Storing such a pointer in a variable first
    // would leave it dangling.
    std::printf("%5d  %-9s  %-6s  %10u  %10s\n", i, Quoted(profile.GetTagSignatureText(i)).c_str(),
                type == 0xFFFFFFFFu ? "-" : Quoted(icc::SignatureText(type)).c_str(),
                profile.GetTagEntryAt(i)->offset, profile.GetTagSizeText(i).c_str());
  }
}

// Turns a result other than kOk into an exception such as "cannot read the curve: ...". Callers
// pass their out-values through here before printing, so values of a failed call are not shown.
void Check(int result, const std::string& what) {
  if (result != icc::kOk) {
    throw std::runtime_error("cannot read " + what + ": " + icc::ResultText(result));
  }
}

// Prints eight values to a row, each row led by the index of its first value. With count 10 the
// rows start at 0 and 8, and line ends follow index 7 and index 9. With count 0 only the title
// appears.
template <typename Value>
void ShowValues(const char* title, const Value* values, std::uint64_t count) {
  std::printf("%s\n", title);
  for (std::uint64_t i = 0; i < count; ++i) {
    if (i % 8 == 0) std::printf("%8llu:", static_cast<unsigned long long>(i));
    // The braces reject a narrowing conversion, so 8-bit and 16-bit values compile and 64-bit ones
    // do not.
    std::printf(" %5u", unsigned{values[i]});
    // One condition covers both the full row and the last value, so a count of 16 ends with one
    // line break, not two.
    if (i % 8 == 7 || i + 1 == count) std::printf("\n");
  }
}

// Fetches the count first, sizes the buffer by it and then fetches the entries. The count also
// decides the form shown: none, a single gamma, or a list of samples.
void ShowCurve(IccProfile& profile, Signature signature) {
  std::uint32_t count = 0;
  Check(profile.GetCurveCount(signature, count), "the curve");
  std::vector<std::uint16_t> entries(count);
  Check(profile.GetCurveEntries(signature, entries.data(), entries.size()), "the curve");
  std::printf("Entries: %u\n", count);
  // A single entry is a gamma in 8.8 fixed point, not a sample: 0x0233 is 563, and 563 / 256
  // prints as 2.20.
  if (count == 1) {
    std::printf("Gamma: %5.2f\n", icc::DecodeU8Fixed8(entries[0]));
  } else if (count > 1) {
    ShowValues("Curve entries:", entries.data(), entries.size());
  }
  // The 256-level table is printed for each of the forms, so a gamma and a sampled curve can be
  // compared directly.
  std::uint16_t table[256];
  Check(profile.CurveToTable(signature, table), "the curve table");
  ShowValues("Table (256 input levels):", table, 256);
}

void ShowXyz(IccProfile& profile, Signature signature) {
  // These start uninitialized and may be read only after Check has passed.
  float x, y, z;
  Check(profile.GetXyz(signature, x, y, z), "the XYZ tag");
  std::printf("X: %9.4f\nY: %9.4f\nZ: %9.4f\n", x, y, z);
}

void ShowText(IccProfile& profile, Signature signature) {
  std::uint32_t length = 0;
  Check(profile.GetTextLength(signature, length), "the text");
  // The extra element leaves room for a terminating zero, and the vector starts zero-filled. The
  // printf below relies on a terminator and stops at the first zero, so it can show fewer
  // characters than the length says.
  std::vector<char> text(std::size_t{length} + 1);
  Check(profile.GetText(signature, text.data(), text.size()), "the text");
  std::printf("Text length: %u\nText: %s\n", length, text.data());
}

// The description has three texts: ASCII, Unicode and ScriptCode. Their counts are read first to
// size three buffers, which one second call then fills.
void ShowDescription(IccProfile& profile, Signature signature, std::uint32_t tagSize) {
  icc::DescriptionParts parts;
  Check(profile.GetDescriptionParts(signature, parts), "the description");
  // The counts come from the file; no text can be longer than the tag.
  std::vector<char> ascii(std::size_t{std::min(parts.asciiCount, tagSize)} + 1);
  // The limit is taken before the one is added: in a tag of 100 bytes, a claimed count of
  // 4000000000 gives 101 elements.
  std::vector<std::uint16_t> unicode(std::size_t{std::min(parts.unicodeCount, tagSize)} + 1);
  std::vector<char> script(std::size_t{parts.scriptCount} + 1);
  Check(profile.GetDescriptionTexts(signature, ascii.data(), ascii.size(), unicode.data(),
                                    unicode.size(), script.data(), script.size()),
        "the description");
  // The lengths printed here and below are the counts as the file states them, not the limited
  // buffer sizes.
  std::printf("ASCII length: %u\nASCII text: %s\n", parts.asciiCount, ascii.data());
  std::printf("Unicode language code: %u\nUnicode length: %u\nUnicode text: %s\n",
              parts.unicodeCode, parts.unicodeCount,
              icc::Utf16ToUtf8(unicode.data(), unicode.size()).c_str());
  std::printf("ScriptCode code: %u\nScriptCode length: %u\nScriptCode text: %s\n",
              unsigned{parts.scriptCode}, unsigned{parts.scriptCount}, script.data());
}

// The nine values are stored row by row, so row 1 is made of elements 3, 4 and 5.
void ShowMatrix(IccProfile& profile, Signature signature) {
  float matrix[9];
  Check(profile.GetLutMatrix(signature, matrix), "the matrix");
  std::printf("Matrix:\n");
  for (int row = 0; row < 3; ++row) {
    std::printf("  %9.4f  %9.4f  %9.4f\n", matrix[3 * row], matrix[3 * row + 1],
                matrix[3 * row + 2]);
  }
}

// Each input channel multiplies the number of grid nodes, and each node holds one value per
// output. Three inputs, four outputs and 33 grid points give 33 * 33 * 33 * 4 = 143748 values.
std::uint64_t ClutValues(std::uint32_t inputs, std::uint32_t outputs, std::uint32_t grid) {
  std::uint64_t values = outputs;
  for (std::uint32_t i = 0; i < inputs; ++i) values *= grid;
  return values;
}

// Shared by the 8-bit and the 16-bit table types. Counts and Value have to match, since the
// buffers handed to the profile are arrays of Value. The parts are printed as matrix, input
// tables, colour table and output tables.
template <typename Counts, typename Value>
void ShowLut(IccProfile& profile, Signature signature, const Counts& counts,
             std::uint32_t inputEntries, std::uint32_t outputEntries) {
  std::printf("Input channels: %u\nOutput channels: %u\nGrid points: %u\n", counts.inputChannels,
              counts.outputChannels, counts.gridPoints);
  ShowMatrix(profile, signature);
  // One buffer serves input and output tables in turn, so it takes the larger entry count; each
  // print passes its own count and leaves any leftover values out.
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

// The order has to match the order of ParametricCurve::parameters, because ShowParametricFunction
// uses one index for both.
const char* const kParameterNames[7] = {"g", "a", "b", "c", "d", "e", "f"};

// Used for a tag of its own with an empty indent, and by ShowLutCurves with two blanks. The
// function type sets how many parameters are listed; ICC type 3, for example, uses five, g to d.
void ShowParametricFunction(const icc::ParametricCurve& curve, const char* indent) {
  std::printf("%sFunction type: %u\n", indent, unsigned{curve.function});
  const int count = icc::ParametricCurve::ParameterCount(curve.function);
  for (int i = 0; i < count; ++i) {
    std::printf("%s%s: %12.6f\n", indent, kParameterNames[i], curve.parameters[i]);
  }
}

void ShowParametricCurve(IccProfile& profile, Signature signature) {
  icc::ParametricCurve curve;
  Check(profile.GetParametricCurve(signature, curve), "the parametric curve");
  ShowParametricFunction(curve, "");
  // Sampled through the same call as in ShowCurve, so both kinds of curve end in a comparable
  // table.
  std::uint16_t table[256];
  Check(profile.CurveToTable(signature, table), "the curve table");
  ShowValues("Table (256 input levels):", table, 256);
}

void ShowMultiLocalized(IccProfile& profile, Signature signature) {
  std::vector<icc::LocalizedText> records;
  Check(profile.GetMultiLocalized(signature, records), "the localized texts");
  std::printf("Records: %zu\n", records.size());
  for (const icc::LocalizedText& record : records) {
    // Language "en" with country "US" gives "en_US"; an empty country leaves "en" without a
    // trailing underscore.
    const std::string locale =
        record.country.empty() ? record.language : record.language + "_" + record.country;
    std::printf("%s: %s\n", locale.c_str(), record.text.c_str());
  }
}

// Three numbers go on a row, so an array of nine reads as a 3 by 3 matrix. Four values give a row
// of three and a row of one, and an empty array prints only its count.
void ShowNumbers(IccProfile& profile, Signature signature) {
  std::vector<double> values;
  Check(profile.GetS15Fixed16Array(signature, values), "the numbers");
  std::printf("Values: %zu\n", values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::printf("  %9.4f", values[i]);
    if (i % 3 == 2 || i + 1 == values.size()) std::printf("\n");
  }
}

void ShowSignature(IccProfile& profile, Signature signature) {
  Signature value = 0;
  Check(profile.GetSignatureValue(signature, value), "the signature");
  std::printf("Signature: %s\n", Quoted(icc::SignatureText(value)).c_str());
}

// Codes 0 to 8 index the array and anything above becomes "other". The viewing conditions and the
// measurement share this mapping, and both print the code itself as well.
const char* IlluminantName(std::uint32_t type) {
  static const char* const kNames[] = {"unknown", "D50", "D65", "D93", "F2", "D55", "A", "E", "F8"};
  return type < 9 ? kNames[type] : "other";
}

// Taking the array by reference fixes its length at three, so a pointer or an array of another
// size does not compile.
void ShowXyzLine(const char* label, const double (&xyz)[3]) {
  std::printf("%-17s%9.4f  %9.4f  %9.4f\n", label, xyz[0], xyz[1], xyz[2]);
}

void ShowViewingConditions(IccProfile& profile, Signature signature) {
  icc::ViewingConditions view;
  Check(profile.GetViewingConditions(signature, view), "the viewing conditions");
  ShowXyzLine("Illuminant XYZ:", view.illuminant);
  ShowXyzLine("Surround XYZ:", view.surround);
  std::printf("Illuminant type: %u (%s)\n", view.illuminantType,
              IlluminantName(view.illuminantType));
}

void ShowMeasurement(IccProfile& profile, Signature signature) {
  icc::Measurement measurement;
  Check(profile.GetMeasurement(signature, measurement), "the measurement");
  // The positions in both arrays are the codes stored in the tag. A new name has to go at its
  // code's place, and the bound in the matching test below has to grow with it.
  static const char* const kObservers[] = {"unknown", "CIE 1931 2 degrees", "CIE 1964 10 degrees"};
  static const char* const kGeometries[] = {"unknown", "0/45 or 45/0", "0/d or d/0"};
  std::printf("Observer: %u (%s)\n", measurement.observer,
              measurement.observer < 3 ? kObservers[measurement.observer] : "other");
  ShowXyzLine("Backing XYZ:", measurement.backing);
  std::printf("Geometry: %u (%s)\n", measurement.geometry,
              measurement.geometry < 3 ? kGeometries[measurement.geometry] : "other");
  std::printf("Flare: %.4f\n", measurement.flare);
  std::printf("Illuminant type: %u (%s)\n", measurement.illuminantType,
              IlluminantName(measurement.illuminantType));
}

void ShowChromaticity(IccProfile& profile, Signature signature) {
  icc::Chromaticity chromaticity;
  Check(profile.GetChromaticity(signature, chromaticity), "the chromaticities");
  std::printf("Channels: %zu\nColorant type: %u\n", chromaticity.channels.size(),
              unsigned{chromaticity.colorant});
  // Each channel is a pair with x first and y second.
  for (std::size_t c = 0; c < chromaticity.channels.size(); ++c) {
    std::printf("Channel %zu  x: %.4f  y: %.4f\n", c, chromaticity.channels[c].first,
                chromaticity.channels[c].second);
  }
}

// Each curve starts a line that its branch completes: a parametric function, a single entry read
// as gamma, or a list of samples. An empty vector of curves prints nothing, so a stage without
// curves leaves no trace in the output.
void ShowLutCurves(const char* title, const std::vector<icc::LutCurve>& curves) {
  for (std::size_t c = 0; c < curves.size(); ++c) {
    const icc::LutCurve& curve = curves[c];
    std::printf("%s curve %zu: ", title, c);
    if (curve.parametric) {
      std::printf("'para'\n");
      ShowParametricFunction(curve.function, "  ");
    } else if (curve.entries.size() == 1) {
      std::printf("'curv', gamma %5.2f\n", icc::DecodeU8Fixed8(curve.entries[0]));
    } else {
      std::printf("'curv', %zu entries\n", curve.entries.size());
      // Without this test an empty curve would print a heading with no values after "0 entries".
      if (!curve.entries.empty())
        ShowValues("  Entries:", curve.entries.data(), curve.entries.size());
    }
  }
}

void ShowLutAToB(IccProfile& profile, Signature signature) {
  icc::LutAToB lut;
  Check(profile.GetLutAToB(signature, lut), "the table");
  std::printf("Input channels: %u\nOutput channels: %u\n", lut.inputChannels, lut.outputChannels);
  // This type runs from device values to the connection space; the other type accepted by ShowTag
  // runs the opposite way, which reverses the stages below.
  const bool toConnection = lut.type == icc::kLutAToBType;
  const auto showMatrix = [&] {
    if (!lut.hasMatrix) return;
    std::printf("Matrix (and offset):\n");
    for (int row = 0; row < 3; ++row) {
      // Elements 0 to 8 are the matrix and 9 to 11 the offsets, so row 1 prints elements 3, 4, 5
      // and then 10.
      std::printf("  %9.4f  %9.4f  %9.4f    %9.4f\n", lut.matrix[3 * row], lut.matrix[3 * row + 1],
                  lut.matrix[3 * row + 2], lut.matrix[9 + row]);
    }
  };
  const auto showClut = [&] {
    if (!lut.HasClut()) return;
    std::printf("Grid points:");
    // Each input channel has its own grid size here, unlike the single gridPoints count in
    // ShowLut.
    for (std::uint32_t i = 0; i < lut.inputChannels; ++i) std::printf(" %u", lut.gridPoints[i]);
    std::printf("\nPrecision: %u bytes\n", lut.precision);
    ShowValues("Colour lookup table (16-bit scale):", lut.clut.data(), lut.clut.size());
  };
  // In the order the data passes through them.
  if (toConnection) {
    // A curves, colour table, M curves, matrix, B curves; the other branch is the exact reverse.
    // The two lambdas keep both branches in step when the output of a stage changes.
    ShowLutCurves("A", lut.aCurves);
    showClut();
    ShowLutCurves("M", lut.mCurves);
    showMatrix();
    ShowLutCurves("B", lut.bCurves);
  } else {
    ShowLutCurves("B", lut.bCurves);
    showMatrix();
    ShowLutCurves("M", lut.mCurves);
    showClut();
    ShowLutCurves("A", lut.aCurves);
  }
}

void ShowTag(IccProfile& profile, const std::string& name) {
  // Signatures shorter than four characters are padded with blanks, as in "XYZ ".
  std::string padded = name.substr(0, 4);
  // "XYZ" becomes "XYZ " here, while a longer name such as "descX" has already been cut to "desc".
  padded.resize(4, ' ');
  const Signature signature = icc::MakeSignature(padded);
  const int index = profile.FindTag(signature);
  if (index < 0) throw std::runtime_error("the profile has no tag '" + padded + "'");
  const Signature type = profile.GetTagTypeAt(index);
  // Printed before decoding, so the type and size are on the terminal even when the decoding below
  // fails.
  std::printf("Tag: '%s'\nType: '%s'\nSize: %s\n", padded.c_str(), icc::SignatureText(type).c_str(),
              profile.GetTagSizeText(index).c_str());
  // The choice follows the type stored in the profile, not the tag's name, since one tag can hold
  // different types: a tone curve may be sampled or parametric.
  if (type == icc::kCurveType) {
    ShowCurve(profile, signature);
  } else if (type == icc::kXyzType) {
    ShowXyz(profile, signature);
  } else if (type == icc::kTextType) {
    ShowText(profile, signature);
  } else if (type == icc::kDescriptionType) {
    // The tag size goes along as the upper limit for the text buffers.
    ShowDescription(profile, signature, profile.GetTagEntryAt(index)->size);
  } else if (type == icc::kLut8Type) {
    icc::Lut8Counts counts;
    Check(profile.GetLutCounts(signature, counts), "the table counts");
    // 8-bit tables have a fixed 256 entries per channel, so the counts hold no entry numbers; the
    // 16-bit type below states its own.
    ShowLut<icc::Lut8Counts, std::uint8_t>(profile, signature, counts, 256, 256);
  } else if (type == icc::kLut16Type) {
    icc::Lut16Counts counts;
    Check(profile.GetLutCounts(signature, counts), "the table counts");
    std::printf("Input entries: %u\nOutput entries: %u\n", counts.inputEntries,
                counts.outputEntries);
    ShowLut<icc::Lut16Counts, std::uint16_t>(profile, signature, counts, counts.inputEntries,
                                             counts.outputEntries);
  } else if (type == icc::kParametricCurveType) {
    ShowParametricCurve(profile, signature);
  } else if (type == icc::kMultiLocalizedType) {
    ShowMultiLocalized(profile, signature);
  } else if (type == icc::kS15Fixed16ArrayType) {
    ShowNumbers(profile, signature);
  } else if (type == icc::kSignatureType) {
    ShowSignature(profile, signature);
  } else if (type == icc::kViewingConditionsType) {
    ShowViewingConditions(profile, signature);
  } else if (type == icc::kMeasurementType) {
    ShowMeasurement(profile, signature);
  } else if (type == icc::kChromaticityType) {
    ShowChromaticity(profile, signature);
  } else if (type == icc::kLutAToBType || type == icc::kLutBToAType) {
    ShowLutAToB(profile, signature);
  } else {
    // An unknown type is no failure: the command still returns 0 after showing the type and size.
    std::printf("(this tag type is not decoded)\n");
  }
}

// The ICC header takes 128 bytes and the tag count after it 4.
constexpr std::uint64_t kHeaderAndTagCount = 132;

// Accepts exactly "show" and a file. The checks run from arguments to file to length to parsing,
// so each failure is reported with its own message before anything is printed.
int Profile(const Context&, const Options& options) {
  const std::vector<std::string>& args = options.Positional();
  if (args.size() != 2 || args[0] != "show") throw UsageError("profile takes show FILE");
  RequireProfile(args[1]);
  platform::File file;
  if (!file.Open(args[1], platform::File::Mode::kRead)) {
    throw std::runtime_error("cannot open " + args[1]);
  }
  // A file shorter than a header and its tag count would show a header that is not there.
  const std::uint64_t length = file.Length();
  if (length < kHeaderAndTagCount) {
    throw std::runtime_error("cannot read the profile " + args[1] +
                             ": the file is cut short: it holds " + std::to_string(length) +
                             " bytes, fewer than a header and its tag count (132)");
  }
  IccProfile profile;
  const int result = profile.Read(file);
  if (result != icc::kOk) {
    throw std::runtime_error("cannot read the profile " + args[1] + ": " +
                             icc::ResultText(result));
  }
  if (const auto tag = options.Value("tag")) {
    try {
      ShowTag(profile, *tag);
    } catch (const std::runtime_error& error) {
      // The messages from Check and ShowTag name only the tag or the part, so the file name is
      // added here.
      throw std::runtime_error(args[1] + ": " + error.what());
    }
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
