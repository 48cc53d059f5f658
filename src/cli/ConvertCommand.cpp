// tintara convert: raw 8-bit images or TIFF files through a direction export, called as a host
// calls it.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/ImageFiles.h"
#include "pravex.h"

namespace cli {
namespace {

using DirectionExport = int32_t (*)(int16_t, ConversionRequest*, uint16_t*);

struct Direction {
  const char* from;
  const char* to;
  DirectionExport convert;
  unsigned inChannels;
  unsigned outChannels;
};

const Direction kDirections[] = {
    {"cmyk", "rgb", CMYKTORGB, 4, 3}, {"rgb", "cmyk", RGBTOCMYK, 3, 4},
    {"rgb", "rgb", RGBTORGB, 3, 3},   {"rgb", "lab", RGBTOLAB, 3, 3},
    {"cmyk", "lab", CMYKTOLAB, 4, 3}, {"lab", "cmyk", LABTOCMYK, 3, 4},
    {"lab", "rgb", LABTORGB, 3, 3},
};

// HSB needs no table: raw files of three 32-bit floats per colour (hue in degrees,
// saturation and brightness 0 to 100, in the machine's byte order) against RGB bytes.
int ConvertHsb(const std::string& from, const Options& options) {
  if (options.Positional().size() != 2) throw UsageError("convert takes IN and OUT");
  for (const char* name : {"layout", "out-layout", "gamma", "reverse", "quick", "duotone"}) {
    if (options.Has(name)) throw UsageError(std::string("--") + name + " is not for hsb");
  }
  const std::string& inPath = options.Positional()[0];
  const std::string& outPath = options.Positional()[1];
  const bool toRgb = from == "hsb";
  std::vector<uint8_t> source;
  uint64_t count = 0;
  if (toRgb || !IsTiffPath(inPath)) {
    source = ReadAll(inPath);
    count = source.size() / (toRgb ? 3 * sizeof(float) : 3);
    if (source.size() != count * (toRgb ? 3 * sizeof(float) : 3)) {
      throw std::runtime_error(inPath + " does not hold whole " + from + " colours");
    }
  } else {
    source = ReadTiff(inPath, "rgb", 3).bytes;
    count = source.size() / 3;
  }
  if (count > uint64_t{std::numeric_limits<int32_t>::max()}) {
    throw std::runtime_error(inPath + " holds too many colours");
  }
  std::vector<uint8_t> destination(count * (toRgb ? 3 : 3 * sizeof(float)));
  if (toRgb) {
    std::vector<float> hsb(count * 3);
    std::memcpy(hsb.data(), source.data(), source.size());
    HSBToRGB(hsb.data(), destination.data(), static_cast<int32_t>(count));
  } else {
    std::vector<float> hsb(count * 3);
    RGBToHSB(source.data(), hsb.data(), static_cast<int32_t>(count));
    std::memcpy(destination.data(), hsb.data(), destination.size());
  }
  WriteAll(outPath, destination);
  return 0;
}

bool IsPlane(const Options& options, const char* name) {
  const std::string layout = options.Value(name).value_or("pix");
  if (layout != "pix" && layout != "plane") {
    throw UsageError(std::string("--") + name + " is pix or plane, not \"" + layout + "\"");
  }
  return layout == "plane";
}

// The operation code of a layout pair: 2 pix-pix, 3 plane-plane, 4 plane-pix, 5 pix-plane.
int16_t LayoutCode(bool planeIn, bool planeOut) {
  if (planeIn) return planeOut ? CONVERT_PLANE2PLANE : CONVERT_PLANE2PIX;
  return planeOut ? CONVERT_PIX2PLANE : CONVERT_PIX2PIX;
}

int Convert(const Context& context, const Options& options) {
  const std::string from = options.Required("from");
  const std::string to = options.Required("to");
  if ((from == "hsb" && to == "rgb") || (from == "rgb" && to == "hsb")) {
    return ConvertHsb(from, options);
  }
  const Direction* direction = nullptr;
  for (const Direction& d : kDirections) {
    if (from == d.from && to == d.to) direction = &d;
  }
  if (direction == nullptr) throw UsageError("no conversion from " + from + " to " + to);
  const bool quick = options.Has("quick");
  if (quick && direction->convert != CMYKTORGB) throw UsageError("--quick is for cmyk to rgb");
  const std::optional<std::string> layerB = options.Value("duotone");
  if (layerB && (direction->convert != CMYKTORGB || quick)) {
    throw UsageError("--duotone is for cmyk to rgb, without --quick");
  }
  if (options.Positional().size() != 2) throw UsageError("convert takes IN and OUT");
  const std::string inPath = options.Positional()[0];
  const std::string outPath = options.Positional()[1];
  const bool planeIn = IsPlane(options, "layout");
  const bool planeOut = IsPlane(options, "out-layout");
  const bool tiffIn = IsTiffPath(inPath);
  const bool tiffOut = IsTiffPath(outPath);
  if (tiffIn && (planeIn || options.Has("width") || options.Has("height"))) {
    throw UsageError(inPath + " is a TIFF file: its size and layout come from the file");
  }
  if (tiffOut && planeOut)
    throw UsageError(outPath + " is a TIFF file: its pixels are interleaved");
  TiffPixels input;
  if (tiffIn) input = ReadTiff(inPath, from, direction->inChannels);
  const unsigned long width = tiffIn ? input.width : options.Number("width");
  const unsigned long height = tiffIn ? input.height : options.Number("height");
  constexpr unsigned long kLimit = std::numeric_limits<uint32_t>::max() / 4;
  if (width > kLimit || height > kLimit) throw UsageError("--width and --height are too large");

  const uint32_t inRowBytes =
      static_cast<uint32_t>(planeIn ? width : width * direction->inChannels);
  const uint32_t outRowBytes =
      static_cast<uint32_t>(planeOut ? width : width * direction->outChannels);
  const uint64_t inSize = uint64_t{width} * height * direction->inChannels;
  const uint64_t outSize = uint64_t{width} * height * direction->outChannels;
  std::vector<uint8_t> source = tiffIn ? std::move(input.bytes) : ReadAll(inPath);
  if (source.size() != inSize) {
    throw std::runtime_error(inPath + " holds " + std::to_string(source.size()) + " bytes; " +
                             std::to_string(width) + " x " + std::to_string(height) + " " + from +
                             " pixels need " + std::to_string(inSize));
  }
  std::vector<uint8_t> secondLayer;
  if (layerB) {
    secondLayer = tiffIn ? ReadTiff(*layerB, from, 4).bytes : ReadAll(*layerB);
    if (secondLayer.size() != source.size()) {
      throw std::runtime_error(*layerB + " is not of the size of " + inPath);
    }
  }
  std::vector<uint8_t> destination(outSize);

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
                                          : direction->convert;

  if (options.Has("gamma") && LoadGammaTable(context.hostFolder.c_str()) != 1) {
    throw std::runtime_error("the gamma curves are not loaded");
  }
  uint16_t status = 0;
  if (convert(INITIALIZE, &request, &status) != 1)
    throw std::runtime_error("loading the table failed");
  if (status != STATUS_DONE)
    throw std::runtime_error("the " + from + " to " + to + " table is not loaded");

  int16_t code = LayoutCode(planeIn, planeOut);
  if (options.Has("gamma")) code = static_cast<int16_t>(code + 4);
  if (options.Has("reverse")) code = static_cast<int16_t>(-code);
  status = 0;
  if (layerB) {
    if (DuotoneDisConvert(code, source.data(), secondLayer.data(), destination.data(), inRowBytes,
                          outRowBytes, request.width, request.height) != 1) {
      throw std::runtime_error("the duotone conversion failed");
    }
    status = STATUS_DONE;
  } else if (convert(code, &request, &status) != 1) {
    throw std::runtime_error("the conversion failed");
  }
  if (status == STATUS_NOT_ACCEPTED) {
    throw UsageError("the " + from + " to " + to +
                     " conversion takes neither --gamma nor --reverse");
  }
  if (tiffOut) {
    TiffPixels output = std::move(input);
    output.bytes = std::move(destination);
    output.width = static_cast<uint32_t>(width);
    output.height = static_cast<uint32_t>(height);
    WriteTiff(outPath, output, to, direction->outChannels);
  } else {
    WriteAll(outPath, destination);
  }
  return 0;
}

const CommandRegistration kConvert(
    {"convert",
     "convert a raw 8-bit image or a TIFF file through the conversion tables",
     "--from cmyk|rgb|lab|hsb --to rgb|cmyk|lab|hsb [--width W --height H] [OPTIONS] IN OUT",
     {
         {"from", true, "SPACE  colour space of IN: cmyk, rgb, lab or hsb (raw floats)"},
         {"to", true, "SPACE  colour space of OUT: rgb, cmyk, lab or hsb (raw floats)"},
         {"width", true, "W  pixels per row of a raw IN"},
         {"height", true, "H  rows of a raw IN"},
         {"layout", true, "pix|plane  layout of IN (default pix)"},
         {"out-layout", true, "pix|plane  layout of OUT (default pix)"},
         {"gamma", false, "pass the output through the display gamma curves (cmyk to rgb)"},
         {"reverse", false, "store the output channels in reverse order (cmyk to rgb)"},
         {"quick", false, "nearest table node, no interpolation (cmyk planes to rgb pixels)"},
         {"duotone", true,
          "LAYER  preview IN and the ink layer LAYER printed on top of each other (cmyk to rgb)"},
     },
     Convert});

}  // namespace

}  // namespace cli
