// The codes of TIFF LZW, shared by our encoder and decoder: 256 byte values, a clear code, an
// end code, then the table's strings, written in 9 to 12 bits.

#pragma once

#include <cstdint>

namespace imagefiles::lzw {

constexpr uint32_t kClearCode = 256;
constexpr uint32_t kEndCode = 257;
constexpr uint32_t kFirstCode = 258;
constexpr unsigned kMinBits = 9;
constexpr unsigned kMaxBits = 12;

}  // namespace imagefiles::lzw
