/*
 * Translates the fixed 128-byte profile header between the file's bytes and host numbers.
 * DecodeHeader and EncodeHeader are mirror images built on the same offsets, so a field moved in
 * one must be moved in the other for a header to survive the round trip. Neither checks a value:
 * an odd size, date or signature passes through as it stands.
 */
#include "icc/IccHeader.h"

#include <cstring>

#include "icc/IccNumbers.h"

namespace icc {

IccHeader DecodeHeader(const std::uint8_t (&bytes)[kHeaderSize]) {
  IccHeader header;
  // Profiles store numbers with the most significant byte first, so the bytes 00 00 0C 48 here
  // give 3144.
  header.profileSize = LoadU32(bytes + 0);
  header.cmmType = LoadU32(bytes + 4);
  std::memcpy(header.version, bytes + 8, 4);
  header.deviceClass = LoadU32(bytes + 12);
  header.colourSpace = LoadU32(bytes + 16);
  header.connectionSpace = LoadU32(bytes + 20);
  header.creationDate.year = LoadU16(bytes + 24);
  header.creationDate.month = LoadU16(bytes + 26);
  header.creationDate.day = LoadU16(bytes + 28);
  header.creationDate.hours = LoadU16(bytes + 30);
  header.creationDate.minutes = LoadU16(bytes + 32);
  header.creationDate.seconds = LoadU16(bytes + 34);
  header.fileSignature = LoadU32(bytes + 36);
  header.primaryPlatform = LoadU32(bytes + 40);
  header.flags = LoadU32(bytes + 44);
  header.deviceManufacturer = LoadU32(bytes + 48);
  header.deviceModel = LoadU32(bytes + 52);
  header.deviceAttributes = LoadU64(bytes + 56);
  header.renderingIntent = LoadU32(bytes + 64);
  std::memcpy(header.illuminant, bytes + 68, 12);
  // Takes bytes 80 to 127; with it the fields cover the whole header without a gap.
  std::memcpy(header.reserved, bytes + 80, 48);
  return header;
}

void EncodeHeader(const IccHeader& header, std::uint8_t (&bytes)[kHeaderSize]) {
  // Written as given: code that changes the profile's length must update profileSize before
  // encoding.
  StoreU32(bytes + 0, header.profileSize);
  StoreU32(bytes + 4, header.cmmType);
  std::memcpy(bytes + 8, header.version, 4);
  StoreU32(bytes + 12, header.deviceClass);
  StoreU32(bytes + 16, header.colourSpace);
  StoreU32(bytes + 20, header.connectionSpace);
  StoreU16(bytes + 24, header.creationDate.year);
  StoreU16(bytes + 26, header.creationDate.month);
  StoreU16(bytes + 28, header.creationDate.day);
  StoreU16(bytes + 30, header.creationDate.hours);
  StoreU16(bytes + 32, header.creationDate.minutes);
  StoreU16(bytes + 34, header.creationDate.seconds);
  StoreU32(bytes + 36, header.fileSignature);
  StoreU32(bytes + 40, header.primaryPlatform);
  StoreU32(bytes + 44, header.flags);
  StoreU32(bytes + 48, header.deviceManufacturer);
  StoreU32(bytes + 52, header.deviceModel);
  StoreU64(bytes + 56, header.deviceAttributes);
  StoreU32(bytes + 64, header.renderingIntent);
  std::memcpy(bytes + 68, header.illuminant, 12);
  std::memcpy(bytes + 80, header.reserved, 48);
}

}  // namespace icc
