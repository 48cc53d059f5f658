// tintara convert: raw 8-bit images or TIFF files through a direction export, called as a host
// calls it.

#include <cstdint>
#include <cstdio>
#include <limits>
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
};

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
  const Direction* direction = nullptr;
  for (const Direction& d : kDirections) {
    if (from == d.from && to == d.to) direction = &d;
  }
  if (direction == nullptr) throw UsageError("no conversion from " + from + " to " + to);
  const bool quick = options.Has("quick");
  if (quick && direction->convert != CMYKTORGB) throw UsageError("--quick is for cmyk to rgb");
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
  const DirectionExport convert = quick ? CMYKTORGBQuickView : direction->convert;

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
  if (convert(code, &request, &status) != 1) throw std::runtime_error("the conversion failed");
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
     "--from cmyk|rgb|lab --to rgb|cmyk|lab [--width W --height H] [OPTIONS] IN OUT",
     {
         {"from", true, "SPACE  colour space of IN: cmyk, rgb or lab"},
         {"to", true, "SPACE  colour space of OUT: rgb, cmyk or lab"},
         {"width", true, "W  pixels per row of a raw IN"},
         {"height", true, "H  rows of a raw IN"},
         {"layout", true, "pix|plane  layout of IN (default pix)"},
         {"out-layout", true, "pix|plane  layout of OUT (default pix)"},
         {"gamma", false, "pass the output through the display gamma curves (cmyk to rgb)"},
         {"reverse", false, "store the output channels in reverse order (cmyk to rgb)"},
         {"quick", false, "nearest table node, no interpolation (cmyk planes to rgb pixels)"},
     },
     Convert});

}  // namespace

}  // namespace cli
