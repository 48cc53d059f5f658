/*
 * Runs one Lab to RGB request, chosen by its code: 0 and 1 load "ltr.cvt" through Prepare, 2 to 5
 * convert an image in one of four layouts, and 6 to 9 do the same with gamma. A negative code also
 * sets the reversed output. The curves, display parameters and divisor live in the shared tables,
 * not in the object, so a load in an earlier call serves later conversions.
 */
#include "exports/LabToRgbConverter.h"

#include <string>

#include "exports/SharedTables.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "resources/StringTable.h"
#include "system/ProfileModel.h"
#include "tables/LabToRgbKernels.h"

namespace exports {
namespace {

constexpr int kNotEnoughMemory = 135;

}  // namespace

void LabToRgbConverter::Convert(std::int16_t code, ConversionRequest* request,
                                std::uint16_t* statusWord) {
  // Prepare finds its folders through this member, so it is set first.
  this->request = request;
  status = 1;
  // Held as int so that negating -32768 cannot overflow; it becomes 32768 and ends in status 0.
  int op = code;
  if (op < 0) {
    reverseOutput = 1;
    op = -op;
  }
  if (op >= 6 && op <= 9) {
    applyGamma = 1;
    // Code -8 becomes op 4 with both flags set.
    op -= 4;
  }
  if (op == 0 || op == 1) {
    status = Prepare(op);
  } else if (op >= 2 && op <= 5) {
    const SharedTables& shared = Shared();
    const tables::KernelArgs args{request->source, request->destination,    nullptr,
                                  nullptr,         request->sourceRowBytes, request->destRowBytes,
                                  request->width,  request->height,         shared.gammaCurves};
    if (shared.labToRgbCurves != nullptr) {
      // Ops 2 to 5 become layouts 0 to 3, so the enumeration must keep that order.
      tables::LabToRgbKernel(static_cast<tables::KernelLayout>(op - 2), *this, args,
                             {shared.labToRgbCurves, shared.displayParameters, shared.divisor});
    }
  } else {
    status = 0;
  }
  *statusWord = status;
}

std::uint16_t LabToRgbConverter::Prepare(int useShared) {
  // Code 0 only adds this message; the load then goes on into the shared curves as for code 1.
  if (useShared == 0) {
    platform::ShowMessage("Please use INITIALIZE replace PREPARE!", platform::Icon::kNone,
                          platform::Buttons::kOk);
  }
  SharedTables& shared = Shared();
  if (shared.labToRgbCurves == nullptr) {
    platform::ShowMessage(kNotEnoughMemory, platform::Icon::kStop);
    return 0;
  }
  const std::string folder =
      request->tableFolder != nullptr
          ? std::string(request->tableFolder)
          : platform::ColourFolder(request->hostFolder != nullptr ? request->hostFolder : "");
  path = platform::JoinPath(folder, "ltr.cvt");
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kRead)) {
    platform::ShowMessage(resources::kCannotOpenFile,
                          platform::LoadText(resources::kCannotOpenFile) + " " + path + "!",
                          platform::Icon::kStop, platform::Buttons::kOk);
    return 0;
  }
  colour_system::ProfileModel display;
  // One block of 768 values, 256 for each of three curves.
  std::uint16_t* curves = shared.labToRgbCurves;
  return display.ReadDisplayProfile(file, std::span<std::uint16_t, 256>(curves, 256),
                                    std::span<std::uint16_t, 256>(curves + 256, 256),
                                    std::span<std::uint16_t, 256>(curves + 512, 256),
                                    shared.displayParameters, shared.divisor) == 1
             ? 1
             : 0;
}

}  // namespace exports
