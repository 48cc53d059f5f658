// The display gamma curves: loading them from the colour folder and passing images through them.

#include <string>

#include "exports/ExceptionFrame.h"
#include "exports/SharedTables.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/Path.h"
#include "pravex.h"
#include "tables/ConversionTable.h"

namespace {

constexpr int kNotEnoughMemory = 135;

// Reads up to `size` bytes of the colour folder's file `name` into `buffer`; a shorter file
// fills only what it holds. False (after the open-failure message) when it does not open.
bool ReadCurveFile(const char* hostFolder, const char* name, std::uint8_t* buffer,
                   std::size_t size) {
  const std::string path =
      platform::JoinPath(platform::ColourFolder(hostFolder != nullptr ? hostFolder : ""), name);
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kRead)) {
    tables::ShowOpenError(path);
    return false;
  }
  const std::size_t read = file.Read(buffer, size);
  if (read < size) platform::WarnShortRead(path, read, size, "the other curve values stay");
  return true;
}

}  // namespace

extern "C" {

int32_t LoadGammaTable(const char* hostFolder) {
  return exports::ExceptionFrame(0, [&] {
    exports::SharedTables& shared = exports::Shared();
    if (shared.gammaCurves == nullptr || shared.additionalCurve == nullptr) {
      platform::ShowMessage(kNotEnoughMemory);
      return 0;
    }
    // Every load starts again from "gma.dat", so the additional curve is applied once.
    if (!ReadCurveFile(hostFolder, "gma.dat", shared.gammaCurves, 768)) return 0;
    if (!ReadCurveFile(hostFolder, "addi.dat", shared.additionalCurve, 256)) return 0;
    for (int i = 0; i < 768; ++i)
      shared.gammaCurves[i] = shared.additionalCurve[shared.gammaCurves[i]];
    return 1;
  });
}

uint8_t* GetGammaTablePointer(void) {
  uint8_t* pointer = nullptr;
  exports::ExceptionFrame(0, [&] {
    pointer = exports::Shared().gammaCurves;
    if (pointer == nullptr) platform::ShowMessage(kNotEnoughMemory);
    return 1;
  });
  return pointer;
}

int32_t GammaCalibrateByPixel(uint8_t* pixels, uint32_t rowBytes, uint32_t width, uint32_t height) {
  return exports::ExceptionFrame(0, [&] {
    const std::uint8_t* gamma = exports::Shared().gammaCurves;
    if (gamma == nullptr) return 1;
    for (uint32_t y = 0; y < height; ++y) {
      uint8_t* p = pixels + static_cast<std::size_t>(y) * rowBytes;
      for (uint32_t x = 0; x < width; ++x, p += 3) {
        p[0] = gamma[p[0]];
        p[1] = gamma[256 + p[1]];
        p[2] = gamma[512 + p[2]];
      }
    }
    return 1;
  });
}

int32_t GammaCalibrateByPlane(uint8_t* red, uint8_t* green, uint8_t* blue, uint32_t width,
                              uint32_t height) {
  return exports::ExceptionFrame(0, [&] {
    const std::uint8_t* gamma = exports::Shared().gammaCurves;
    if (gamma == nullptr) return 1;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < count; ++i) {
      red[i] = gamma[red[i]];
      green[i] = gamma[256 + green[i]];
      blue[i] = gamma[512 + blue[i]];
    }
    return 1;
  });
}

}  // extern "C"
