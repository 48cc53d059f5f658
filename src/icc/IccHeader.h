#pragma once
// The 128-byte profile header in host form, and its conversion from and to the file's bytes.

#include <cstdint>

#include "icc/IccSignature.h"

namespace icc {

inline constexpr std::size_t kHeaderSize = 128;

struct DateTimeNumber {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t day = 0;
  std::uint16_t hours = 0;
  std::uint16_t minutes = 0;
  std::uint16_t seconds = 0;
};

// The numbers in host byte order; version, illuminant and reserved keep the file's bytes.
struct IccHeader {
  std::uint32_t profileSize = 0;
  Signature cmmType = 0;
  std::uint8_t version[4] = {};
  Signature deviceClass = 0;
  Signature colourSpace = 0;
  Signature connectionSpace = 0;
  DateTimeNumber creationDate;
  Signature fileSignature = 0;
  Signature primaryPlatform = 0;
  std::uint32_t flags = 0;
  Signature deviceManufacturer = 0;
  Signature deviceModel = 0;
  std::uint64_t deviceAttributes = 0;
  std::uint32_t renderingIntent = 0;
  std::uint8_t illuminant[12] = {};
  std::uint8_t reserved[48] = {};
};

IccHeader DecodeHeader(const std::uint8_t (&bytes)[kHeaderSize]);
void EncodeHeader(const IccHeader& header, std::uint8_t (&bytes)[kHeaderSize]);

}  // namespace icc
