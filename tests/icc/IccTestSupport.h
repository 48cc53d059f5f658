#pragma once
// Helpers of the profile tests: temporary files, big-endian bytes written by hand, and
// profiles assembled byte by byte, independently of the code under test.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "icc/IccProfile.h"
#include "platform/File.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace icctest {

using test_support::Bytes;

// A folder of this test process, removed when the process ends.
inline const std::string& TempFolder() {
  struct Folder {
    Folder() { path = test_support::MakeScratchFolder("tintara-icc-test"); }
    ~Folder() {
      std::error_code error;
      std::filesystem::remove_all(path, error);
    }
    std::string path;
  };
  static const Folder folder;
  return folder.path;
}

inline std::string TempPath(const std::string& name) {
  return TempFolder() + "/" + name;
}

using test_support::ReadBytes;
using test_support::WriteBytes;

inline void Put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2);
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value);
}

inline void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, value >> 16);
  Put16(bytes, at + 2, value & 0xFFFF);
}

inline void PutText(Bytes& bytes, std::size_t at, const std::string& text) {
  if (bytes.size() < at + text.size()) bytes.resize(at + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) bytes[at + i] = static_cast<std::uint8_t>(text[i]);
}

inline std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

inline std::uint32_t Get16(const Bytes& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 8) | bytes[at + 1];
}

// A tag's data: type signature, four zero bytes, then the rest.
inline Bytes TagData(const std::string& type, const Bytes& rest = {}) {
  Bytes data(8, 0);
  PutText(data, 0, type);
  data.insert(data.end(), rest.begin(), rest.end());
  return data;
}

struct RawTag {
  std::string signature;
  Bytes data;
};

// A display profile header (with a recognisable value in every field) followed by the tags,
// tightly packed: each tag right after the previous one, without padding.
inline Bytes PackedProfile(const std::vector<RawTag>& tags) {
  Bytes bytes(128, 0);
  PutText(bytes, 4, "lcms");
  bytes[8] = 2;
  bytes[9] = 0x10;
  PutText(bytes, 12, "mntr");
  PutText(bytes, 16, "RGB ");
  PutText(bytes, 20, "XYZ ");
  const std::uint32_t date[6] = {1998, 12, 14, 0, 30, 54};
  for (int i = 0; i < 6; ++i) Put16(bytes, 24 + 2 * i, date[i]);
  PutText(bytes, 36, "acsp");
  PutText(bytes, 40, "MSFT");
  Put32(bytes, 44, 3);
  PutText(bytes, 48, "TNTR");
  PutText(bytes, 52, "M1");
  Put32(bytes, 56, 0x12345678);
  Put32(bytes, 60, 2);
  Put32(bytes, 64, 1);
  Put32(bytes, 68, 0x0000F6D6);
  Put32(bytes, 72, 0x00010000);
  Put32(bytes, 76, 0x0000D32D);
  for (std::size_t i = 80; i < 128; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  Put32(bytes, 128, static_cast<std::uint32_t>(tags.size()));
  std::uint32_t offset = 132 + 12 * static_cast<std::uint32_t>(tags.size());
  for (std::size_t i = 0; i < tags.size(); ++i) {
    PutText(bytes, 132 + 12 * i, tags[i].signature);
    Put32(bytes, 136 + 12 * i, offset);
    Put32(bytes, 140 + 12 * i, static_cast<std::uint32_t>(tags[i].data.size()));
    offset += static_cast<std::uint32_t>(tags[i].data.size());
  }
  for (const RawTag& tag : tags) bytes.insert(bytes.end(), tag.data.begin(), tag.data.end());
  Put32(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

// Reads the bytes as a profile file; the result of Read.
inline int ReadProfile(const Bytes& bytes, icc::IccProfile& profile,
                       const std::string& name = "read.icc") {
  const std::string path = TempPath(name);
  WriteBytes(path, bytes);
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kRead)) return 1;
  return profile.Read(file);
}

// The bytes that Write produces; empty when the write fails.
inline Bytes WrittenBytes(icc::IccProfile& profile, const std::string& name = "written.icc") {
  const std::string path = TempPath(name);
  platform::File file;
  if (!file.Open(path, platform::File::Mode::kCreate)) return {};
  if (profile.Write(file) != icc::kOk) return {};
  file.Close();
  return ReadBytes(path);
}

// A tag block holding these bytes, for SetTag and AppendTag.
inline platform::MemoryBlock Block(const Bytes& data) {
  platform::MemoryBlock block =
      platform::MemoryBlock::Allocate((data.size() + 3) & ~std::size_t{3});
  auto* bytes = static_cast<std::uint8_t*>(block.Lock());
  for (std::size_t i = 0; i < data.size(); ++i) bytes[i] = data[i];
  return block;
}

// The tag's data as the profile holds it (its directory size).
inline Bytes TagBytes(icc::IccProfile& profile, const std::string& signature) {
  std::uint32_t size = 0;
  platform::MemoryBlock* block = profile.GetTagBlock(icc::MakeSignature(signature), &size);
  if (block == nullptr) return {};
  const auto* data = static_cast<const std::uint8_t*>(block->Lock());
  return Bytes(data, data + size);
}

}  // namespace icctest
