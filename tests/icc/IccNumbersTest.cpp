/*
 * Checks the conversions between doubles and the fixed-point numbers of a profile, and the
 * big-endian loads and stores. The encoders differ at their limits: the 32-bit ones clamp and turn
 * NaN into 0, while the 16-bit one truncates and refuses negative numbers and NaN through its
 * return value.
 */
#include "icc/IccNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(IccNumbersTest, S15Fixed16) {
  struct Case {
    double value;
    std::uint32_t raw;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Encoding rounds to the nearest step of 1/65536: 0.9642 x 65536 = 63189.8 becomes 63190 =
  // 0xF6D6. Values out of range, infinities included, stop at the nearest limit.
  for (const Case& c : {Case{-0.5, 0xFFFF8000u}, Case{1.0, 0x00010000u}, Case{0.9642, 0x0000F6D6u},
                        Case{0.8249, 0x0000D32Du}, Case{-1.0 / 65536, 0xFFFFFFFFu},
                        Case{0.4 / 65536, 0}, Case{0.6 / 65536, 1}, Case{32767.5, 0x7FFF8000u},
                        Case{1e9, 0x7FFFFFFFu}, Case{-1e9, 0x80000000u}, Case{inf, 0x7FFFFFFFu},
                        Case{-inf, 0x80000000u}, Case{std::nan(""), 0}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(icc::EncodeS15Fixed16(c.value), c.raw);
  }
  EXPECT_EQ(icc::DecodeS15Fixed16(0xFFFF8000u), -0.5);
  EXPECT_EQ(icc::DecodeS15Fixed16(0x80000000u), -32768.0);
  EXPECT_EQ(icc::DecodeS15Fixed16(0x00018000u), 1.5);
}

TEST(IccNumbersTest, U16Fixed16) {
  EXPECT_EQ(icc::EncodeU16Fixed16(1.5), 0x00018000u);
  EXPECT_EQ(icc::EncodeU16Fixed16(-1.0), 0u);
  EXPECT_EQ(icc::EncodeU16Fixed16(70000.0), 0xFFFFFFFFu);
  EXPECT_EQ(icc::EncodeU16Fixed16(std::nan("")), 0u);
  EXPECT_EQ(icc::DecodeU16Fixed16(0xFFFF0000u), 65535.0);
}

TEST(IccNumbersTest, U8Fixed8) {
  struct Case {
    double value;
    std::uint16_t raw;
  };
  // 2.2: byte 2, then trunc(0.2 x 256) = 51.
  for (const Case& c : {Case{2.2, 0x0233}, Case{1.0, 0x0100}, Case{0.0, 0}, Case{1.999, 0x01FF},
                        Case{255.5, 0xFF80}, Case{300.0, 0xFFFF}}) {
    SCOPED_TRACE(c.value);
    std::uint16_t raw = 0x1234;
    EXPECT_TRUE(icc::EncodeU8Fixed8(c.value, raw));
    EXPECT_EQ(raw, c.raw);
  }
  for (double bad : {-0.5, std::nan("")}) {
    // The start value shows that a refused number leaves the output untouched.
    std::uint16_t raw = 0x1234;
    EXPECT_FALSE(icc::EncodeU8Fixed8(bad, raw));
    EXPECT_EQ(raw, 0x1234);
  }
  // 0x0233 is 563, and 563 / 256 = 2.19921875 exactly, so 2.2 does not survive a round trip.
  EXPECT_EQ(icc::DecodeU8Fixed8(0x0233), 2.19921875);
}

TEST(IccNumbersTest, BigEndian) {
  std::uint8_t bytes[8] = {};
  icc::StoreU32(bytes, 0x61637370u);
  EXPECT_EQ(bytes[0], 'a');
  EXPECT_EQ(bytes[3], 'p');
  icc::StoreU16(bytes + 4, 0xBEEF);
  EXPECT_EQ(bytes[4], 0xBE);
  EXPECT_EQ(icc::LoadU16(bytes + 4), 0xBEEF);
  // Loaded after the store at bytes 4 and 5, so it also shows that the first four bytes were left
  // alone.
  EXPECT_EQ(icc::LoadU32(bytes), 0x61637370u);
  icc::StoreU64(bytes, 0x0102030405060708u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[7], 8);
  EXPECT_EQ(icc::LoadU64(bytes), 0x0102030405060708u);
}

}  // namespace
