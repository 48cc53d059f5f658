#pragma once
// Files for the configuration tests: byte images of "ColorSys.ccs" laid out by hand, and
// small profiles written with the profile code.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/File.h"
#include "support/TextFiles.h"

namespace system_test {

using test_support::Bytes;

// The creation date of every test profile, and its text form.
inline constexpr icc::DateTimeNumber kDate{1998, 12, 14, 0, 30, 54};
inline constexpr const char* kDateText = "1998.12.14,  00:30:54";

inline Bytes U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// One 352-byte record: path at 0 (256 bytes), description at 256 (64), date at 320 (32).
inline Bytes Record(const std::string& path, const std::string& description,
                    const std::string& date) {
  Bytes record(352, 0);
  std::memcpy(record.data(), path.data(), path.size());
  std::memcpy(record.data() + 256, description.data(), description.size());
  std::memcpy(record.data() + 320, date.data(), date.size());
  return record;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

using test_support::ReadBytes;
using test_support::WriteBytes;

// The tags with which a profile can serve the role of its kind: a matrix and gamma curves
// (input and display), or identity-like 'A2B0' and 'B2A0' tables on a grid of 2 (output).
inline void AddRoleTags(icc::IccProfile& profile, int kind) {
  if (kind != 3) {
    ASSERT_EQ(profile.AddXyz(icc::MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f), 0);
    ASSERT_EQ(profile.AddXyz(icc::MakeSignature("rXYZ"), 0.4361f, 0.2225f, 0.0139f), 0);
    ASSERT_EQ(profile.AddXyz(icc::MakeSignature("gXYZ"), 0.3851f, 0.7169f, 0.0971f), 0);
    ASSERT_EQ(profile.AddXyz(icc::MakeSignature("bXYZ"), 0.1431f, 0.0606f, 0.7141f), 0);
    for (const char* curve : {"rTRC", "gTRC", "bTRC"}) {
      ASSERT_EQ(profile.AddCurve(icc::MakeSignature(curve), 1, 2.2f, nullptr), 0);
    }
    return;
  }
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::uint8_t tables[4 * 256];
  for (int i = 0; i < 4 * 256; ++i) tables[i] = static_cast<std::uint8_t>(i % 256);
  const std::vector<std::uint8_t> forward(3 * 16, 128), inverse(4 * 8, 0);
  ASSERT_EQ(profile.AddTable(icc::MakeSignature("A2B0"), true, identity, 4, 256, 3, 256, 2,
                             tables, tables, forward.data()),
            0);
  ASSERT_EQ(profile.AddTable(icc::MakeSignature("B2A0"), true, identity, 3, 256, 4, 256, 2,
                             tables, tables, inverse.data()),
            0);
}

// A profile of the device kind with creation date kDate, the tags of its role and, unless
// `description` is null, a 'desc' tag holding it.
inline void WriteProfile(const std::string& path, const char* description, int kind = 2) {
  icc::IccProfile profile;
  profile.InitHeader(kind);
  AddRoleTags(profile, kind);
  icc::IccHeader header = profile.Header();
  header.creationDate = kDate;
  profile.CopyHeader(header);
  if (description != nullptr) {
    ASSERT_EQ(profile.SetDescription(static_cast<std::uint32_t>(std::strlen(description) + 1),
                                     description),
              0);
  }
  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::File::Mode::kCreate)) << path;
  ASSERT_EQ(profile.Write(file), 0);
}

// A header and a directory whose one tag lies beyond the end of the file.
inline Bytes BrokenProfile() {
  Bytes bytes(128, 0);
  std::memcpy(bytes.data() + 36, "acsp", 4);
  const Bytes directory{0, 0, 0, 1, 'd', 'e', 's', 'c', 0, 0, 0x10, 0, 0, 0, 0, 100};
  return bytes + directory;
}

}  // namespace system_test
