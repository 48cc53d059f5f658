#pragma once
// Tags of today's types written byte by byte, independently of the code that reads them, for
// the tests and the fuzz seeds: a small big-endian writer and one builder per type.

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/MemoryBlock.h"

namespace test_support {

class TagWriter {
 public:
  explicit TagWriter(const char* type) {
    Text(type);
    U32(0);
  }
  TagWriter& Text(const std::string& text) {
    for (char c : text) bytes.push_back(static_cast<std::uint8_t>(c));
    return *this;
  }
  TagWriter& U8(std::uint32_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  TagWriter& U16(std::uint32_t v) { return U8(v >> 8).U8(v); }
  TagWriter& U32(std::uint32_t v) { return U16(v >> 16).U16(v); }
  TagWriter& S15(double v) {
    return U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536.0))));
  }
  TagWriter& Pad4() {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    return *this;
  }
  TagWriter& Append(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  void Set32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  }
  std::vector<std::uint8_t> bytes;
};

inline std::vector<std::uint8_t> ParaTag(std::uint16_t function, std::vector<double> parameters) {
  TagWriter tag("para");
  tag.U16(function).U16(0);
  for (double p : parameters) tag.S15(p);
  return tag.bytes;
}

// A 'chad' of colord's kind: the D65 to D50 adaptation, row by row.
inline std::vector<std::uint8_t> ChadTag() {
  TagWriter tag("sf32");
  for (double v : {1.0478, 0.0229, -0.0501, 0.0295, 0.9905, -0.0171, -0.0092, 0.0151, 0.7519}) {
    tag.S15(v);
  }
  return tag.bytes;
}

// Illuminant (19.6445, 20.3718, 16.8089), surround (3.9289, 4.0744, 3.3618), type 1 (D50).
inline std::vector<std::uint8_t> ViewTag() {
  TagWriter tag("view");
  tag.S15(19.6445).S15(20.3718).S15(16.8089).S15(3.9289).S15(4.0744).S15(3.3618).U32(1);
  return tag.bytes;
}

// Observer 1, backing black, geometry 2, flare 0.5, illuminant type 2 (D65).
inline std::vector<std::uint8_t> MeasTag() {
  TagWriter tag("meas");
  tag.U32(1).S15(0).S15(0).S15(0).U32(2).U32(0x00008000).U32(2);
  return tag.bytes;
}

// Three channels of colorant type 1, x and y as u16Fixed16: (0.64, 0.33), (0.30, 0.60),
// (0.15, 0.06).
inline std::vector<std::uint8_t> ChrmTag() {
  TagWriter tag("chrm");
  tag.U16(3).U16(1).U32(0xA3D7).U32(0x547B).U32(0x4CCD).U32(0x9999).U32(0x2666).U32(0x0F5C);
  return tag.bytes;
}

// 'mluc' records: language, country, UTF-16 text.
struct MlucRecord {
  std::string language, country;
  std::u16string text;
};
inline std::vector<std::uint8_t> MlucTag(const std::vector<MlucRecord>& records) {
  TagWriter tag("mluc");
  tag.U32(static_cast<std::uint32_t>(records.size())).U32(12);
  std::uint32_t offset = 16 + 12 * static_cast<std::uint32_t>(records.size());
  for (const MlucRecord& r : records) {
    // Codes of two characters, zero bytes where there are fewer.
    for (const std::string* code : {&r.language, &r.country}) {
      for (std::size_t i = 0; i < 2; ++i) tag.U8(i < code->size() ? (*code)[i] : 0);
    }
    tag.U32(2 * static_cast<std::uint32_t>(r.text.size()));
    tag.U32(offset);
    offset += 2 * static_cast<std::uint32_t>(r.text.size());
  }
  for (const MlucRecord& r : records) {
    for (char16_t u : r.text) tag.U16(u);
  }
  return tag.bytes;
}

// An RGB -> Lab 'mAB ' laid out by hand: A curves 'para' type 0 with gamma 2, a CLUT of
// 2 x 3 x 2 nodes (for three inputs) of 16-bit values v(n) = 1000 x n + output, M curves
// 'curv' identities, a matrix that doubles and adds 0.25, B curves 'curv' gamma 1.0.
inline std::vector<std::uint8_t> MabTag() {
  TagWriter tag("mAB ");
  tag.U8(3).U8(3).U16(0);
  for (int i = 0; i < 5; ++i) tag.U32(0);                       // offsets, set below
  tag.Set32(12, static_cast<std::uint32_t>(tag.bytes.size()));  // B
  for (int c = 0; c < 3; ++c) tag.Text("curv").U32(0).U32(1).U16(0x0100).Pad4();
  tag.Set32(16, static_cast<std::uint32_t>(tag.bytes.size()));  // matrix
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) tag.S15(r == c ? 2.0 : 0.0);
  }
  for (int i = 0; i < 3; ++i) tag.S15(0.25);
  tag.Set32(20, static_cast<std::uint32_t>(tag.bytes.size()));  // M
  for (int c = 0; c < 3; ++c) tag.Text("curv").U32(0).U32(0);
  tag.Set32(24, static_cast<std::uint32_t>(tag.bytes.size()));  // CLUT
  const std::uint8_t grid[16] = {2, 3, 2};
  for (std::uint8_t g : grid) tag.U8(g);
  tag.U8(2).U8(0).U8(0).U8(0);
  for (int n = 0; n < 12; ++n) {
    for (int o = 0; o < 3; ++o) tag.U16(1000 * n + o);
  }
  tag.Set32(28, static_cast<std::uint32_t>(tag.bytes.size()));  // A
  for (int c = 0; c < 3; ++c) tag.Append(ParaTag(0, {2.0})).Pad4();
  return tag.bytes;
}

// An 'mAB ' or 'mBA ' (`type`) with identity 'curv' A and B curves, no M curves and no matrix,
// and a CLUT of `grid` points on every axis holding the 16-bit `clut` values.
inline std::vector<std::uint8_t> IdentityCurvesLutTag(const char* type, int inputs, int outputs,
                                                      int grid,
                                                      const std::vector<std::uint16_t>& clut) {
  const bool toConnection = std::string(type) == "mAB ";
  TagWriter tag(type);
  tag.U8(inputs).U8(outputs).U16(0);
  for (int i = 0; i < 5; ++i) tag.U32(0);
  const auto curves = [&](int count) {
    for (int c = 0; c < count; ++c) tag.Text("curv").U32(0).U32(0);
  };
  tag.Set32(12, static_cast<std::uint32_t>(tag.bytes.size()));  // B
  curves(toConnection ? outputs : inputs);
  tag.Set32(24, static_cast<std::uint32_t>(tag.bytes.size()));  // CLUT
  for (int i = 0; i < 16; ++i) tag.U8(i < inputs ? grid : 0);
  tag.U8(2).U8(0).U8(0).U8(0);
  for (std::uint16_t v : clut) tag.U16(v);
  tag.Pad4();
  tag.Set32(28, static_cast<std::uint32_t>(tag.bytes.size()));  // A
  curves(toConnection ? inputs : outputs);
  return tag.bytes;
}

// Stores `bytes` as the tag `signature` of the profile.
inline int PutTag(icc::IccProfile& profile, const char* signature,
                  const std::vector<std::uint8_t>& bytes) {
  platform::MemoryBlock block = platform::MemoryBlock::Allocate((bytes.size() + 3) & ~3u);
  auto* data = static_cast<std::uint8_t*>(block.Lock());
  if (data == nullptr) return icc::kNoMemory;
  std::copy(bytes.begin(), bytes.end(), data);
  block.Unlock();
  return profile.SetTag(icc::MakeSignature(signature), std::move(block),
                        static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace test_support
