// The direction exports: each builds its converter for the one call.

#include "exports/Converters.h"
#include "exports/ExceptionFrame.h"
#include "exports/LabToRgbConverter.h"
#include "pravex.h"

namespace {

// Runs one export on a converter made for that call, so flags such as reversed output do not carry
// over to the next. The result is 1 whenever no exception ends the call, even for a code that is
// not accepted, so a caller has to read the status word as well.
template <class Converter>
std::int32_t ConvertWith(std::int16_t code, ConversionRequest* request, std::uint16_t* status,
                         bool quick = false) {
  return exports::ExceptionFrame(0, [&] {
    Converter converter;
    // The requires test drops the assignment for converters without a quick member, which would
    // otherwise not compile.
    if constexpr (requires { converter.quick; }) converter.quick = quick ? 1 : 0;
    converter.Convert(code, request, status);
    return 1;
  });
}

}  // namespace

extern "C" {

int32_t CMYKTORGB(int16_t code, ConversionRequest* request, uint16_t* status) {
  return ConvertWith<exports::CmykToRgbConverter>(code, request, status);
}

int32_t CMYKTORGBQuickView(int16_t code, ConversionRequest* request, uint16_t* status) {
  // The flag changes codes 4 and -4 only; the others behave as in CMYKTORGB.
  return ConvertWith<exports::CmykToRgbConverter>(code, request, status, true);
}

int32_t RGBTOCMYK(int16_t code, ConversionRequest* request, uint16_t* status) {
  return ConvertWith<exports::RgbToCmykConverter>(code, request, status);
}

int32_t RGBTORGB(int16_t code, ConversionRequest* request, uint16_t* status) {
  return ConvertWith<exports::RgbToRgbConverter>(code, request, status);
}

int32_t RGBTOLAB(int16_t code, ConversionRequest* request, uint16_t* status) {
  return ConvertWith<exports::RgbToLabConverter>(code, request, status);
}

int32_t LABTORGB(int16_t code, ConversionRequest* request, uint16_t* status) {
  return ConvertWith<exports::LabToRgbConverter>(code, request, status);
}

int32_t CMYKTOLAB(int16_t code, ConversionRequest* request, uint16_t* status) {
  return ConvertWith<exports::CmykToLabConverter>(code, request, status);
}

int32_t LABTOCMYK(int16_t code, ConversionRequest* request, uint16_t* status) {
  return ConvertWith<exports::LabToCmykConverter>(code, request, status);
}

}  // extern "C"
