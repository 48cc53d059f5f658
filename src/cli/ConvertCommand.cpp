// tintara convert: images (TIFF, PNG, JPEG or raw bytes) and single colours through a direction
// export, called as a host calls it, a band of rows at a time on several threads.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/BandConverter.h"
#include "cli/BandPipeline.h"
#include "cli/Command.h"
#include "cli/ConversionTables.h"
#include "imagefiles/ImageReader.h"
#include "imagefiles/ImageWriter.h"
#include "imagefiles/ReplacedFile.h"
#include "exports/SharedTables.h"
#include "pravex.h"

namespace cli {
namespace {

using imagefiles::ColourSpace;
using imagefiles::FileKind;
using imagefiles::ImageFormat;

// One row ties the names accepted by --from and --to to the export that converts between them. The
// channel counts size the buffers and row bytes handed to that export, so a count that disagrees
// with it would make it read or write past them.
struct Direction {
  const char* from;
  const char* to;
  DirectionExport convert;
  unsigned inChannels;
  unsigned outChannels;
};

// HSB is absent because its conversions need no table: Convert and ConvertValues branch off for
// HSB with RGB before they search here. A pair that is not listed, such as cmyk to cmyk, is
// refused.
const Direction kDirections[] = {
    {"cmyk", "rgb", CMYKTORGB, 4, 3}, {"rgb", "cmyk", RGBTOCMYK, 3, 4},
    {"rgb", "rgb", RGBTORGB, 3, 3},   {"rgb", "lab", RGBTOLAB, 3, 3},
    {"cmyk", "lab", CMYKTOLAB, 4, 3}, {"lab", "cmyk", LABTOCMYK, 3, 4},
    {"lab", "rgb", LABTORGB, 3, 3},
};

// Compares the names exactly, case included. The reference points into kDirections, which lives as
// long as the program, so callers may keep its address.
const Direction& FindDirection(const std::string& from, const std::string& to) {
  for (const Direction& d : kDirections) {
    if (from == d.from && to == d.to) return d;
  }
  throw UsageError("no conversion from " + from + " to " + to);
}

// A name other than cmyk or lab comes out as RGB instead of failing, so callers pass names taken
// from a row of kDirections.
ColourSpace SpaceOf(const std::string& name) {
  return name == "cmyk"  ? ColourSpace::kCmyk
         : name == "lab" ? ColourSpace::kLab
                         : ColourSpace::kRgb;
}

// "-" counts as raw for input and output alike, since a stream has no extension to judge by.
bool IsRaw(const std::string& path) {
  return path == "-" || imagefiles::KindOfPath(path) == FileKind::kRaw;
}

// A raw input or output needs --raw, so that a mistyped extension is not taken for raw bytes.
void CheckRawAllowed(const Options& options, const std::string& path) {
  // Looks only at the option; callers first decide with IsRaw that the path needs it.
  if (!options.Has("raw")) {
    throw UsageError(path +
                     " is not named .tif, .tiff, .png, .jpg or .jpeg; give --raw for raw bytes");
  }
}

// The widest row converted: 16 MiB of CMYK with alpha, input and output together.
constexpr uint32_t kWidestRow = 1u << 21;

// Equal strings are caught first, then IsSameFile covers one file reached under two names. "-" is
// left out, as it names a stream and may stand for both input and output.
void RefuseSameFile(const std::string& in, const std::string& out) {
  if (in != "-" && out != "-" && (in == out || imagefiles::IsSameFile(in, out))) {
    throw UsageError(out + " is the input; write the output to another file");
  }
}

// Sets just the size and the space; the other fields keep their defaults. A zero size is let
// through here.
ImageFormat RawFormat(const Options& options, const std::string& space) {
  ImageFormat format;
  const unsigned long width = options.Number("width");
  const unsigned long height = options.Number("height");
  // A quarter of the 32-bit range, 1073741823, so that a row of four channels still fits in
  // uint32_t: 1073741823 * 4 = 4294967292. ConvertWhole relies on this when it computes its row
  // bytes.
  constexpr unsigned long kLimit = std::numeric_limits<uint32_t>::max() / 4;
  // Compared before the casts below, which would silently drop the high bits of a larger number.
  if (width > kLimit || height > kLimit) throw UsageError("--width and --height are too large");
  format.width = static_cast<uint32_t>(width);
  format.height = static_cast<uint32_t>(height);
  format.space = SpaceOf(space);
  return format;
}

// An option that does not suit the kind of output is refused rather than ignored. Options not
// given leave the defaults of WriteOptions in place.
imagefiles::WriteOptions WriteOptionsOf(const Options& options, FileKind kind) {
  imagefiles::WriteOptions write;
  if (const std::optional<std::string> compress = options.Value("compress")) {
    if (kind != FileKind::kTiff) throw UsageError("--compress is for TIFF outputs");
    if (*compress == "lzw") {
      write.compression = imagefiles::Compression::kLzw;
    } else if (*compress == "deflate") {
      write.compression = imagefiles::Compression::kDeflate;
    } else if (*compress != "none") {
      throw UsageError("--compress is none, lzw or deflate, not \"" + *compress + "\"");
    }
  }
  // The range is checked on the unsigned long, so the cast to int below cannot change the value.
  if (options.Has("quality")) {
    if (kind != FileKind::kJpeg) throw UsageError("--quality is for JPEG outputs");
    const unsigned long quality = options.Number("quality");
    if (quality < 1 || quality > 100) throw UsageError("--quality is 1 to 100");
    write.quality = static_cast<int>(quality);
  }
  return write;
}

// Fills in what the command line says. embeddedProfile and inputName stay empty; ConvertImage sets
// them afterwards, while ConvertValues has no input file to take them from.
TableRequest TableRequestOf(const Options& options, const Direction& direction) {
  TableRequest request;
  request.from = direction.from;
  request.to = direction.to;
  request.convert = direction.convert;
  request.sourceProfile = options.Value("source-profile");
  request.destProfile = options.Value("dest-profile");
  // True when exactly one of the two is given: a table is built from a pair of profiles, so one
  // alone says too little.
  if (request.sourceProfile.has_value() != request.destProfile.has_value()) {
    throw UsageError("--source-profile and --dest-profile go together");
  }
  return request;
}

// The operation code for BandConverter, which takes interleaved pixels. The sign carries the
// channel order: a negative code asks for B, G, R. Negating promotes to int, hence the cast back.
int16_t CodeOf(const Options& options) {
  int16_t code = CONVERT_PIX2PIX;
  if (options.Has("gamma")) code = CONVERT_PIX2PIX_GAMMA;
  if (options.Has("reverse")) code = static_cast<int16_t>(-code);
  return code;
}

// Does nothing without --gamma. With it, the curves have to be in place before a conversion with a
// gamma code runs, so each path calls this ahead of its first conversion.
void LoadGamma(const Context& context, const Options& options) {
  if (options.Has("gamma") && LoadGammaTable(context.hostFolder.c_str()) != 1) {
    throw std::runtime_error("the gamma curves are not loaded");
  }
}

// An image file or raw bytes, band by band.
int ConvertImage(const Context& context, const Options& options, const Direction& direction) {
  if (options.Positional().size() != 2) throw UsageError("convert takes IN and OUT");
  const std::string inPath = options.Positional()[0];
  const std::string outPath = options.Positional()[1];
  RefuseSameFile(inPath, outPath);
  // Both conditions are needed: a path with an image extension is opened as an image even when
  // --raw is given, as it may be meant for OUT.
  const bool rawIn = IsRaw(inPath) && options.Has("raw");
  std::unique_ptr<imagefiles::ImageReader> reader;
  if (rawIn) {
    reader = imagefiles::OpenRaw(inPath, RawFormat(options, direction.from));
  } else {
    // Silently ignoring a size given for an image file would hide a mistake, such as a forgotten
    // --raw.
    if (options.Has("width") || options.Has("height")) {
      throw UsageError(inPath + " is an image file: its size comes from the file");
    }
    // Always throws when reached with "-": rawIn is false for that path only when --raw is
    // missing.
    if (inPath == "-") CheckRawAllowed(options, inPath);
    reader = imagefiles::OpenImage(inPath);
    const ColourSpace space = reader->Format().space;
    // The pixels go to the export as they are, so --from has to agree with what the file holds;
    // CMYK bytes read as RGB would even have the wrong channel count.
    if (space != SpaceOf(direction.from)) {
      throw UsageError(inPath + " holds " + imagefiles::SpaceName(space) + " pixels, not " +
                       direction.from);
    }
  }
  const FileKind kind = IsRaw(outPath) ? FileKind::kRaw : imagefiles::KindOfPath(outPath);
  if (kind == FileKind::kRaw) CheckRawAllowed(options, outPath);
  // An image file would present the swapped bytes as R, G, B, and red and blue would change
  // places.
  if (options.Has("reverse") && kind != FileKind::kRaw) {
    throw UsageError("--reverse stores B, G, R, which only raw outputs may hold");
  }
  const imagefiles::WriteOptions write = WriteOptionsOf(options, kind);
  const ImageFormat& input = reader->Format();
  // Also catches a raw input given with --width 0 or --height 0, which RawFormat accepts.
  if (input.width == 0 || input.height == 0) throw UsageError(inPath + " holds no pixels");
  // Bands hold whole rows: a row wider than this would take hundreds of megabytes per band.
  if (input.width > kWidestRow) {
    throw std::runtime_error(inPath + " has rows of " + std::to_string(input.width) +
                             " pixels; rows of at most " + std::to_string(kWidestRow) +
                             " pixels are converted");
  }

  TableRequest tables = TableRequestOf(options, direction);
  tables.inputName = inPath;
  // With --ignore-embedded the field stays empty, which PrepareTable takes as an input without a
  // profile.
  if (!options.Has("ignore-embedded")) tables.embeddedProfile = input.profile;
  if (options.Has("embed") && options.Has("no-embed")) {
    throw UsageError("--embed and --no-embed exclude each other");
  }
  ImageFormat output = input;
  output.space = SpaceOf(direction.to);
  // Loads the table, so it has to come before the converter is put to use; the result tells which
  // profile the output pixels belong to.
  const PreparedTable prepared = PrepareTable(context, tables);
  // Lab needs no profile: ICC-Lab says what its numbers mean. Raw bytes carry none.
  const bool embed =
      !options.Has("no-embed") && output.space != ColourSpace::kLab && kind != FileKind::kRaw;
  // unknownProfile doubles as the start of the message. Raw and Lab outputs, and those with
  // --no-embed, go on even when the profile is unknown.
  if (embed && !prepared.unknownProfile.empty()) {
    // An output tagged with another profile than its table's would be read wrongly.
    throw std::runtime_error(prepared.unknownProfile + ": rebuild the tables (tintara "
                             "build-tables) or give --no-embed to write " + outPath +
                             " without a profile");
  }
  if (embed) output.profile = prepared.profile;
  LoadGamma(context, options);

  // The channel counts cover colour only; the last argument is the row width in pixels.
  const BandConverter converter(direction.convert, CodeOf(options), direction.inChannels,
                                direction.outChannels, input.width);
  // Created after the option checks, the table and the gamma curves, so that a command refused by
  // one of them has not touched the output.
  std::unique_ptr<imagefiles::ImageWriter> writer =
      imagefiles::CreateImage(outPath, kind, output, write);
  // Progress is for a person watching; logs and pipes get none.
  const std::string progress = ::isatty(STDERR_FILENO) ? "Converting " + inPath : "";
  ConvertBands(*reader, *writer, converter, Threads(options), progress);
  // Reached only when ConvertBands returned normally. If it throws, the writer is destroyed
  // without Finish.
  writer->Finish();
  return 0;
}

// Serves both --layout and --out-layout: `name` is the option looked up and also the one named in
// the message. An option not given means pix.
bool IsPlane(const Options& options, const char* name) {
  const std::string layout = options.Value(name).value_or("pix");
  if (layout != "pix" && layout != "plane") {
    throw UsageError(std::string("--") + name + " is pix or plane, not \"" + layout + "\"");
  }
  return layout == "plane";
}

// The operation code of a layout pair: 2 pix-pix, 3 plane-plane, 4 plane-pix, 5 pix-plane.
int16_t LayoutCode(bool planeIn, bool planeOut) {
  // Covers the four layout pairs without gamma or reversal; ConvertWhole adds those to the code
  // afterwards.
  if (planeIn) return planeOut ? CONVERT_PLANE2PLANE : CONVERT_PLANE2PIX;
  return planeOut ? CONVERT_PIX2PLANE : CONVERT_PIX2PIX;
}

// Everything on standard input.
std::vector<uint8_t> ReadStandardInput() {
  std::vector<uint8_t> bytes;
  uint8_t buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + n);
  // fread returns 0 at the end of input and on an error alike, so the loop cannot tell them apart;
  // without this check a failed read would pass for a shorter input.
  if (std::ferror(stdin)) throw std::runtime_error("cannot read standard input");
  return bytes;
}

// Whole raw bytes of `bytes` length from a file or standard input.
std::vector<uint8_t> ReadRaw(const std::string& path) {
  // The length is not checked here; each caller compares it with what its colours need.
  return path == "-" ? ReadStandardInput() : ReadFileBytes(path);
}

// Planar raw layouts, the quick view and the duotone preview convert the whole image in one
// call, as a host does with such buffers.
int ConvertWhole(const Context& context, const Options& options, const Direction& direction) {
  const bool quick = options.Has("quick");
  // The quick view has an export of its own, for this one direction, which replaces the
  // direction's export further down.
  if (quick && direction.convert != CMYKTORGB) throw UsageError("--quick is for cmyk to rgb");
  const std::optional<std::string> layerB = options.Value("duotone");
  if (layerB && (direction.convert != CMYKTORGB || quick)) {
    throw UsageError("--duotone is for cmyk to rgb, without --quick");
  }
  if (options.Positional().size() != 2) throw UsageError("convert takes IN and OUT");
  const std::string inPath = options.Positional()[0];
  const std::string outPath = options.Positional()[1];
  // Both ends must be raw by name and allowed by --raw, since no image reader or writer takes part
  // in this path.
  for (const std::string& path : {inPath, outPath}) {
    if (!IsRaw(path)) throw UsageError(path + ": planes and duotone layers are raw bytes");
    CheckRawAllowed(options, path);
  }
  RefuseSameFile(inPath, outPath);
  // The layer is a second input, so the output must not overwrite it either.
  if (layerB) RefuseSameFile(*layerB, outPath);
  const bool planeIn = IsPlane(options, "layout");
  const bool planeOut = IsPlane(options, "out-layout");
  const ImageFormat format = RawFormat(options, direction.from);
  const unsigned long width = format.width;
  const unsigned long height = format.height;
  // In planes a row holds one channel, so it is `width` bytes; interleaved, it holds them all. For
  // 100 CMYK pixels that is 100 bytes against 400. The limit in RawFormat keeps the product within
  // 32 bits.
  const uint32_t inRowBytes = static_cast<uint32_t>(planeIn ? width : width * direction.inChannels);
  const uint32_t outRowBytes =
      static_cast<uint32_t>(planeOut ? width : width * direction.outChannels);
  // The total is the same for planes and pixels: 100 x 50 from CMYK to RGB takes 20000 bytes and
  // gives 15000. Both sides are below 2^30 and there are at most 4 channels, so the product stays
  // below 2^62 and cannot wrap.
  const uint64_t inSize = uint64_t{width} * height * direction.inChannels;
  const uint64_t outSize = uint64_t{width} * height * direction.outChannels;
  std::vector<uint8_t> source = ReadRaw(inPath);
  // The export gets bare pointers with no lengths, so this check is what keeps it inside the
  // buffer. A longer file is refused too, as it suggests a wrong width or height.
  if (source.size() != inSize) {
    throw std::runtime_error(inPath + " holds " + std::to_string(source.size()) + " bytes; " +
                             std::to_string(width) + " x " + std::to_string(height) + " " +
                             direction.from + " pixels need " + std::to_string(inSize));
  }
  std::vector<uint8_t> secondLayer;
  if (layerB) {
    secondLayer = ReadRaw(*layerB);
    // DuotoneDisConvert takes one row size, width and height for both layers, so a shorter second
    // layer would be read past its end.
    if (secondLayer.size() != source.size()) {
      throw std::runtime_error(*layerB + " is not of the size of " + inPath);
    }
  }
  std::vector<uint8_t> destination(outSize);

  // The request borrows its pointers from the vectors here and the strings in `context`, which
  // must stay alive and unresized until the last call that uses it. The braces zero the fields not
  // set below.
  ConversionRequest request{};
  request.source = source.data();
  request.destination = destination.data();
  request.sourceRowBytes = inRowBytes;
  request.destRowBytes = outRowBytes;
  request.width = static_cast<uint32_t>(width);
  request.height = static_cast<uint32_t>(height);
  request.tableFolder = context.tableFolder ? context.tableFolder->c_str() : nullptr;
  request.hostFolder = context.hostFolder.c_str();
  // The duotone preview shows the two ink layers through the Lab -> RGB state.
  const DirectionExport convert = layerB  ? LABTORGB
                                  : quick ? CMYKTORGBQuickView
                                          : direction.convert;
  LoadGamma(context, options);
  uint16_t status = 0;
  // Loading has to come before converting. The return value and the status are checked separately:
  // a call can return 1 and still report a status other than done.
  if (convert(INITIALIZE, &request, &status) != 1)
    throw std::runtime_error("loading the table failed");
  if (status != STATUS_DONE) {
    throw std::runtime_error(std::string("the ") + direction.from + " to " + direction.to +
                             " table is not loaded");
  }
  int16_t code = LayoutCode(planeIn, planeOut);
  // The gamma codes lie 4 above the plain ones, and the sign is applied last. Plane to pix is 4,
  // with gamma 8, with reversal as well -8; negating first would give -4 + 4 = 0, a different
  // operation.
  if (options.Has("gamma")) code = static_cast<int16_t>(code + 4);
  if (options.Has("reverse")) code = static_cast<int16_t>(-code);
  // Cleared so that the STATUS_DONE left by the initialization is not taken for the result of the
  // conversion.
  status = 0;
  if (layerB) {
    // Here `convert` only loaded the table; the two layers go through this separate call. It
    // reports no status, so one is filled in below for the common check.
    if (DuotoneDisConvert(code, source.data(), secondLayer.data(), destination.data(), inRowBytes,
                          outRowBytes, request.width, request.height) != 1) {
      throw std::runtime_error("the duotone conversion failed");
    }
    status = STATUS_DONE;
  } else if (convert(code, &request, &status) != 1) {
    throw std::runtime_error("the conversion failed");
  }
  // The export returns 1 but declines the code, so this is reported as a mistake in the options
  // rather than as a failure.
  if (status == STATUS_NOT_ACCEPTED) {
    throw UsageError(std::string("the ") + direction.from + " to " + direction.to +
                     " conversion takes neither --gamma nor --reverse");
  }
  // Written only after the whole conversion succeeded, so a failure above leaves an existing
  // output as it was.
  imagefiles::WriteRawBytes(outPath, destination);
  return 0;
}

// HSB needs no table: raw files of three 32-bit floats per colour (hue in degrees, saturation
// and brightness 0 to 100, in the machine's byte order) against RGB bytes or an RGB image.
int ConvertHsb(const std::string& from, const Options& options) {
  // Convert calls this for just two pairs, hsb to rgb and rgb to hsb, so testing `from` alone
  // settles the direction.
  if (options.Positional().size() != 2) throw UsageError("convert takes IN and OUT");
  for (const char* name : {"layout", "out-layout", "gamma", "reverse", "quick", "duotone",
                           "source-profile", "dest-profile"}) {
    if (options.Has(name)) throw UsageError(std::string("--") + name + " is not for hsb");
  }
  const std::string& inPath = options.Positional()[0];
  const std::string& outPath = options.Positional()[1];
  RefuseSameFile(inPath, outPath);
  const bool toRgb = from == "hsb";
  // The HSB side, whichever end it is on, must be raw, as the image formats here have no such
  // space.
  const std::string& floats = toRgb ? inPath : outPath;
  if (!IsRaw(floats)) throw UsageError(floats + ": HSB colours are raw floats");
  CheckRawAllowed(options, floats);
  std::vector<uint8_t> rgb;
  std::vector<float> hsb;
  if (toRgb) {
    const std::vector<uint8_t> bytes = ReadRaw(inPath);
    // A colour takes 3 * 4 = 12 bytes: 24 bytes are two colours, 20 are refused. An empty input
    // passes and gives no colours.
    if (bytes.size() % (3 * sizeof(float)) != 0) {
      throw std::runtime_error(inPath + " does not hold whole hsb colours");
    }
    hsb.resize(bytes.size() / sizeof(float));
    // Copied rather than read through a cast pointer, because a byte buffer may not be accessed as
    // floats under the language's aliasing rules.
    std::memcpy(hsb.data(), bytes.data(), bytes.size());
  } else if (IsRaw(inPath)) {
    CheckRawAllowed(options, inPath);
    rgb = ReadRaw(inPath);
    if (rgb.size() % 3 != 0) throw std::runtime_error(inPath + " does not hold whole rgb colours");
  } else {
    std::unique_ptr<imagefiles::ImageReader> reader = imagefiles::OpenImage(inPath);
    const ImageFormat& format = reader->Format();
    if (format.space != ColourSpace::kRgb) throw UsageError(inPath + " is not an rgb image");
    // The braces widen the width first, so the product is computed in size_t and not in 32 bits.
    rgb.resize(std::size_t{format.width} * format.height * 3);
    std::vector<uint8_t> alpha(format.alpha ? std::size_t{format.width} * format.height : 0);
    // Reads the image in one call. Alpha needs room of its own when the image has it, but is then
    // dropped: the output holds three floats per colour and nothing else.
    reader->ReadRows(rgb.data(), alpha.data(), format.height);
  }
  const uint64_t count = toRgb ? hsb.size() / 3 : rgb.size() / 3;
  // The HSB exports count colours in an int32_t, so a larger count would not survive the casts
  // below.
  if (count > uint64_t{std::numeric_limits<int32_t>::max()}) {
    throw std::runtime_error(inPath + " holds too many colours");
  }
  if (toRgb) {
    rgb.resize(count * 3);
    HSBToRGB(hsb.data(), rgb.data(), static_cast<int32_t>(count));
    imagefiles::WriteRawBytes(outPath, rgb);
  } else {
    hsb.resize(count * 3);
    RGBToHSB(rgb.data(), hsb.data(), static_cast<int32_t>(count));
    std::vector<uint8_t> bytes(hsb.size() * sizeof(float));
    std::memcpy(bytes.data(), hsb.data(), bytes.size());
    imagefiles::WriteRawBytes(outPath, bytes);
  }
  return 0;
}

// Single colours: whitespace-separated samples from the arguments, or from standard input when
// there are none, printed converted one colour a line.
std::vector<double> ReadSamples(const Options& options) {
  std::vector<std::string> words = options.Positional();
  if (words.empty()) {
    const std::vector<uint8_t> text = ReadStandardInput();
    // Each pass skips white space, then takes the run up to the next. For "10 20\n" the third pass
    // finds only the newline, so `start` equals `at` and no empty word is added.
    for (auto at = text.begin(); at != text.end();) {
      // The uint8_t parameter keeps the argument of isspace non-negative, as that function
      // requires.
      const auto space = [](uint8_t c) { return std::isspace(c) != 0; };
      const auto start = std::find_if_not(at, text.end(), space);
      at = std::find_if(start, text.end(), space);
      if (start != at) words.emplace_back(start, at);
    }
  }
  std::vector<double> samples;
  for (const std::string& word : words) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // "12x" stops strtod at the x. An empty word would leave `end` on the terminator and look
    // fully read, so it is tested by itself. strtod also accepts "inf" and "nan", which isfinite
    // turns away.
    if (word.empty() || *end != '\0' || !std::isfinite(value)) {
      throw UsageError("\"" + word + "\" is not a number");
    }
    samples.push_back(value);
  }
  return samples;
}

// The range is tested before rounding, so 255.4 is refused although it would round to 255. lround
// takes halves away from zero: 127.5 becomes 128.
uint8_t ToByte(double value, double low, double high) {
  if (value < low || value > high) {
    char text[96];
    std::snprintf(text, sizeof text, "%g is outside %g to %g", value, low, high);
    throw UsageError(text);
  }
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// A sample as its byte: bytes 0 to 255, or Lab in L*, a*, b* with --units.
uint8_t SampleByte(double value, unsigned channel, bool labUnits) {
  if (!labUnits) {
    if (value != std::floor(value)) throw UsageError("samples are whole bytes without --units");
    return ToByte(value, 0, 255);
  }
  // L* from 0 to 100 is stretched over the byte: 50 gives 127.5, stored as 128. The other two
  // channels are shifted by 128, so -20 is stored as 108 and the accepted range is -128 to 127.
  if (channel == 0) return ToByte(value * 255 / 100, 0, 255);
  return ToByte(value + 128, 0, 255);
}

// Undoes the scaling of SampleByte, but not its rounding: an L* of 50 is stored as 128 and would
// print as 50.20, while 108 in the second channel prints as -20.00.
void PrintColour(const uint8_t* bytes, unsigned channels, bool labUnits) {
  for (unsigned c = 0; c < channels; ++c) {
    if (c > 0) std::fputc(' ', stdout);
    if (!labUnits) {
      std::printf("%u", bytes[c]);
    } else {
      std::printf("%.2f", c == 0 ? bytes[c] * 100.0 / 255 : bytes[c] - 128.0);
    }
  }
  std::fputc('\n', stdout);
}

int ConvertValues(const Context& context, const Options& options, const std::string& from,
                  const std::string& to) {
  for (const char* name : {"layout", "out-layout", "quick", "duotone", "raw", "compress", "quality",
                           "width", "height", "threads", "ignore-embedded", "embed",
                           "no-embed"}) {
    // These options concern files, layouts or bands, which single colours do not have; refusing
    // them shows that they would have no effect.
    if (options.Has(name)) throw UsageError(std::string("--") + name + " is not for --values");
  }
  const bool units = options.Has("units");
  const std::vector<double> samples = ReadSamples(options);
  // HSB is settled before FindDirection, which has no row for it. No samples at all is accepted
  // here and prints nothing, unlike the table directions below.
  if ((from == "hsb" && to == "rgb") || (from == "rgb" && to == "hsb")) {
    const bool toRgb = from == "hsb";
    if (samples.size() % 3 != 0) throw UsageError("hsb and rgb colours have three samples");
    const std::size_t count = samples.size() / 3;
    std::vector<uint8_t> rgb(samples.size());
    std::vector<float> hsb(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (toRgb) {
        hsb[i] = static_cast<float>(samples[i]);
      } else {
        // RGB samples are whole bytes whether or not --units is given, so the channel passed does
        // not matter.
        rgb[i] = SampleByte(samples[i], 0, false);
      }
    }
    if (toRgb) {
      HSBToRGB(hsb.data(), rgb.data(), static_cast<int32_t>(count));
      for (std::size_t i = 0; i < count; ++i) PrintColour(&rgb[i * 3], 3, false);
    } else {
      RGBToHSB(rgb.data(), hsb.data(), static_cast<int32_t>(count));
      for (std::size_t i = 0; i < count; ++i) {
        std::printf("%.2f %.2f %.2f\n", hsb[i * 3], hsb[i * 3 + 1], hsb[i * 3 + 2]);
      }
    }
    return 0;
  }
  const Direction* direction = &FindDirection(from, to);
  // Samples must make up whole colours: 8 CMYK samples are two colours, 6 are refused, and so is
  // an empty list.
  if (samples.empty() || samples.size() % direction->inChannels != 0) {
    throw UsageError(from + " colours have " + std::to_string(direction->inChannels) + " samples");
  }
  const std::size_t count = samples.size() / direction->inChannels;
  // The count becomes the width of a row, so it is held to the same limit as a raw width, which
  // leaves room for four channels.
  if (count > std::numeric_limits<uint32_t>::max() / 4) throw UsageError("too many colours");
  std::vector<uint8_t> source(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Samples are interleaved, so the remainder gives the channel: with three channels, sample 4
    // is channel 1 of the second colour. Units apply on the Lab side alone; the other side stays
    // in bytes.
    source[i] = SampleByte(samples[i], static_cast<unsigned>(i % direction->inChannels),
                           units && from == "lab");
  }
  if (options.Has("reverse") && direction->outChannels != 3) {
    throw UsageError("--reverse is for rgb outputs");
  }
  // Called for loading the table. The result is dropped because printed colours carry no profile,
  // so an unknown one is no error here.
  PrepareTable(context, TableRequestOf(options, *direction));
  LoadGamma(context, options);
  std::vector<uint8_t> destination(count * direction->outChannels);
  // The colours go through as one row of an image, as the image path converts them.
  const BandConverter converter(direction->convert, CodeOf(options), direction->inChannels,
                                direction->outChannels, static_cast<uint32_t>(count));
  // A single row is converted directly, without the reader, the writer or the threads of
  // ConvertBands.
  converter.Convert(source.data(), destination.data(), 1);
  for (std::size_t i = 0; i < count; ++i) {
    PrintColour(&destination[i * direction->outChannels], direction->outChannels,
                units && to == "lab");
  }
  return 0;
}

// Picks the path. --values comes first because it handles HSB itself; HSB with RGB must leave
// before FindDirection, which would refuse it; what remains goes through ConvertWhole or, band by
// band, ConvertImage.
int Convert(const Context& context, const Options& options) {
  // A library allocates its tables as it loads; this program holds the exports itself and
  // allocates them for the one command that converts through them.
  exports::Shared().Allocate();
  const std::string from = options.Required("from");
  const std::string to = options.Required("to");
  if (options.Has("values")) return ConvertValues(context, options, from, to);
  if (options.Has("units")) throw UsageError("--units is for --values");
  if ((from == "hsb" && to == "rgb") || (from == "rgb" && to == "hsb")) {
    return ConvertHsb(from, options);
  }
  const Direction* direction = &FindDirection(from, to);
  // Giving the option is what counts, not its value: --layout pix also leads to ConvertWhole and
  // so demands raw files.
  if (options.Has("layout") || options.Has("out-layout") || options.Has("quick") ||
      options.Has("duotone")) {
    // ConvertWhole loads its table through INITIALIZE and writes bare bytes, so it could honour
    // neither profiles nor file settings.
    for (const char* name : {"source-profile", "dest-profile", "compress", "quality"}) {
      if (options.Has(name)) {
        throw UsageError(std::string("--") + name + " is not for planes, --quick or --duotone");
      }
    }
    return ConvertWhole(context, options, *direction);
  }
  return ConvertImage(context, options, *direction);
}

// Constructing this object registers the command with Convert as its function. The flag after each
// option name tells whether a value follows it, and the names must match the strings that the
// functions above look up.
const CommandRegistration kConvert(
    {"convert",
     "convert an image (TIFF, PNG, JPEG or raw bytes) or single colours through the conversion "
     "tables",
     "--from cmyk|rgb|lab|hsb --to rgb|cmyk|lab|hsb [OPTIONS] IN OUT\n"
     "       tintara convert --from SPACE --to SPACE --values [SAMPLES...]",
     {
         {"from", true, "SPACE  colour space of IN: cmyk, rgb, lab or hsb (raw floats)"},
         {"to", true, "SPACE  colour space of OUT: rgb, cmyk, lab or hsb (raw floats)"},
         {"raw", false, "IN or OUT without an image extension, or \"-\", holds raw bytes"},
         {"width", true, "W  pixels per row of a raw IN"},
         {"height", true, "H  rows of a raw IN"},
         {"compress", true, "none|lzw|deflate  compression of a TIFF OUT (default none)"},
         {"quality", true, "Q  quality of a JPEG OUT, 1 to 100 (default 90)"},
         {"threads", true, "N  threads converting the bands (default: one per core)"},
         {"source-profile", true, "P  convert from profile P (with --dest-profile)"},
         {"dest-profile", true, "Q  convert to profile Q through a table built for P and Q"},
         {"ignore-embedded", false, "convert through the system's tables whatever IN embeds"},
         {"embed", false,
          "tag OUT with the profile its table converts to (the default; refused when that "
          "profile is not known)"},
         {"no-embed", false, "write OUT without a profile"},
         {"values", false,
          "convert the colours given as samples (or on standard input) and print them"},
         {"units", false, "with --values: Lab as L*, a*, b* instead of bytes"},
         {"layout", true, "pix|plane  layout of a raw IN (default pix)"},
         {"out-layout", true, "pix|plane  layout of a raw OUT (default pix)"},
         {"gamma", false, "pass the output through the display gamma curves (cmyk to rgb)"},
         {"reverse", false, "store the output channels as B, G, R (cmyk to rgb, raw OUT)"},
         {"quick", false, "nearest table node, no interpolation (cmyk planes to rgb pixels)"},
         {"duotone", true,
          "LAYER  preview IN and the ink layer LAYER printed on top of each other (cmyk to rgb)"},
     },
     Convert});

}  // namespace
}  // namespace cli
