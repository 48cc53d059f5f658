/*
 * Carries out one table conversion request: codes 0 and 1 load a direction's table, the higher
 * accepted codes pass an image through a kernel, and the outcome goes into the status word. Begin
 * must come first, since Prepare and Run work from the request it stores. The constructors differ
 * only in the table kind, kernel family and shared buffers they give the base; CMYK to RGB also
 * has its own Convert, which hides the base's.
 */
#include "exports/Converters.h"

#include "exports/SharedTables.h"
#include "platform/FrontEnd.h"

namespace exports {
namespace {

using tables::KernelFamily;
using tables::KernelLayout;
using tables::TableKind;

constexpr std::uint16_t kStatusDone = 1;
constexpr std::uint16_t kStatusNotAccepted = 0;
constexpr std::uint16_t kStatusNotLoaded = 0xFFFF;
constexpr int kNotEnoughMemory = 135;

KernelLayout LayoutOf(int code) {
  // Code 2 gives layout value 0 and code 5 gives 3; nothing is checked here, so callers must pass
  // 2 to 5.
  return static_cast<KernelLayout>(code - 2);
}

}  // namespace

void TableConverter::Begin(ConversionRequest* request) {
  this->request = request;
  status = kStatusDone;
  grid_ = direction_.shared->grid != nullptr ? direction_.shared->grid : request->tableData;
  offsets_ =
      direction_.shared->offsets != nullptr ? direction_.shared->offsets : request->axisOffsets;
}

void TableConverter::Convert(std::int16_t code, ConversionRequest* request,
                             std::uint16_t* statusWord) {
  Begin(request);
  if (code == 0 || code == 1) {
    status = Prepare(code);
  } else if (code >= 2 && code <= 5) {
    Run(tables::SelectKernel(direction_.family, LayoutOf(code)));
  } else {
    status = kStatusNotAccepted;
  }
  *statusWord = status;
}

std::uint16_t TableConverter::Prepare(int useShared) {
  std::uint8_t* grid = useShared ? direction_.shared->grid : request->tableData;
  std::uint32_t* offsets = useShared ? direction_.shared->offsets : request->axisOffsets;
  // A shared buffer whose allocation failed at load cannot take a table.
  if (grid == nullptr || offsets == nullptr) {
    platform::ShowMessage(kNotEnoughMemory, platform::Icon::kStop);
    return kStatusNotLoaded;
  }
  // The axis offsets are rewritten before the table is loaded, so a failed load has already
  // changed them.
  tables::BuildAxisOffsets(direction_.kind, offsets);
  const int loaded = LoadTable(request->hostFolder, request->tableFolder, grid, direction_.kind);
  return loaded == 1 ? kStatusDone : kStatusNotLoaded;
}

void TableConverter::Run(tables::Kernel kernel) {
  const tables::KernelArgs args{request->source, request->destination,    grid_,
                                offsets_,        request->sourceRowBytes, request->destRowBytes,
                                request->width,  request->height,         Shared().gammaCurves};
  // The kernel gets the converter itself, so reverseOutput and applyGamma have to be set before
  // Run is called.
  kernel(*this, args);
}

CmykToRgbConverter::CmykToRgbConverter()
    : TableConverter({TableKind::kOtd, KernelFamily::kCmykToRgb, &Shared().cmykToRgb}) {}

void CmykToRgbConverter::Convert(std::int16_t code, ConversionRequest* request,
                                 std::uint16_t* statusWord) {
  Begin(request);
  // An int can hold the negation of -32768; the resulting 32768 is then not accepted. Code -8
  // becomes 8 with reversed output.
  int op = code;
  if (op < 0) {
    reverseOutput = 1;
    op = -op;
  }
  if (op == 0 || op == 1) {
    status = Prepare(op);
  } else if (op == 4 && quick) {
    Run(tables::NearestNodeCmykPlaneToPix);
  } else if (op >= 2 && op <= 5) {
    Run(tables::SelectKernel(KernelFamily::kCmykToRgb, LayoutOf(op)));
  } else if (op >= 6 && op <= 9) {
    // Code 8 always interpolates: the quick view covers code 4 only.
    applyGamma = 1;
    // Codes 6 to 9 share the layouts of 2 to 5: 8 becomes 4, which gives layout value 2.
    Run(tables::SelectKernel(KernelFamily::kCmykToRgb, LayoutOf(op - 4)));
  } else {
    status = kStatusNotAccepted;
  }
  *statusWord = status;
}

RgbToCmykConverter::RgbToCmykConverter()
    : TableConverter({TableKind::kDto, KernelFamily::kRgbToCmyk, &Shared().rgbToCmyk}) {}

RgbToRgbConverter::RgbToRgbConverter()
    : TableConverter({TableKind::kItd, KernelFamily::kRgbToRgb, &Shared().rgbToRgb}) {}

RgbToLabConverter::RgbToLabConverter()
    : TableConverter({TableKind::kRtl, KernelFamily::kRgbToLab, &Shared().rgbToLab}) {}

// Lab has three channels like RGB, so the CMYK to RGB kernels serve here with a different table.
CmykToLabConverter::CmykToLabConverter()
    : TableConverter({TableKind::kCtl, KernelFamily::kCmykToRgb, &Shared().cmykToLab}) {}

LabToCmykConverter::LabToCmykConverter()
    : TableConverter({TableKind::kLtc, KernelFamily::kRgbToCmyk, &Shared().labToCmyk}) {}

}  // namespace exports
