#pragma once
// The number encodings of ICC profiles: big-endian integers and the fixed-point forms
// s15Fixed16, u16Fixed16 and u8Fixed8. Every encoder is defined for every input, NaN and
// infinity included: values are limited to the encodable range before conversion.

#include <cmath>
#include <cstdint>

namespace icc {

inline std::uint16_t LoadU16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

inline std::uint32_t LoadU32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

inline std::uint64_t LoadU64(const std::uint8_t* bytes) {
  return (std::uint64_t{LoadU32(bytes)} << 32) | LoadU32(bytes + 4);
}

inline void StoreU16(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value >> 8);
  bytes[1] = static_cast<std::uint8_t>(value);
}

inline void StoreU32(std::uint8_t* bytes, std::uint32_t value) {
  bytes[0] = static_cast<std::uint8_t>(value >> 24);
  bytes[1] = static_cast<std::uint8_t>(value >> 16);
  bytes[2] = static_cast<std::uint8_t>(value >> 8);
  bytes[3] = static_cast<std::uint8_t>(value);
}

inline void StoreU64(std::uint8_t* bytes, std::uint64_t value) {
  StoreU32(bytes, static_cast<std::uint32_t>(value >> 32));
  StoreU32(bytes + 4, static_cast<std::uint32_t>(value));
}

// s15Fixed16: a two's complement 32-bit number divided by 65536.
inline double DecodeS15Fixed16(std::uint32_t raw) {
  return static_cast<std::int32_t>(raw) / 65536.0;
}

// The nearest multiple of 1/65536, limited to -32768 ... 32767.99998; NaN encodes as 0.
inline std::uint32_t EncodeS15Fixed16(double value) {
  if (std::isnan(value)) return 0;
  const double scaled = std::round(value * 65536.0);
  const double limited = std::fmin(std::fmax(scaled, -2147483648.0), 2147483647.0);
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(limited));
}

// u16Fixed16: an unsigned 32-bit number divided by 65536.
inline double DecodeU16Fixed16(std::uint32_t raw) {
  return raw / 65536.0;
}

// The nearest multiple of 1/65536, limited to 0 ... 65535.99998; NaN encodes as 0.
inline std::uint32_t EncodeU16Fixed16(double value) {
  if (std::isnan(value)) return 0;
  const double scaled = std::round(value * 65536.0);
  return static_cast<std::uint32_t>(std::fmin(std::fmax(scaled, 0.0), 4294967295.0));
}

// u8Fixed8: first byte + second byte / 256.
inline double DecodeU8Fixed8(std::uint16_t raw) {
  return (raw >> 8) + (raw & 0xFF) / 256.0;
}

// Integer byte trunc(v), fraction byte trunc((v - integer) x 256). A negative value (or NaN)
// is not encodable and leaves `raw` as it was (false); values from 256 on give 255.996.
inline bool EncodeU8Fixed8(double value, std::uint16_t& raw) {
  if (!(value >= 0.0)) return false;
  if (value >= 256.0) {
    raw = 0xFFFF;
    return true;
  }
  const double whole = std::trunc(value);
  const double fraction = std::fmin(std::trunc((value - whole) * 256.0), 255.0);
  raw = static_cast<std::uint16_t>((static_cast<unsigned>(whole) << 8) |
                                   static_cast<unsigned>(fraction));
  return true;
}

}  // namespace icc
