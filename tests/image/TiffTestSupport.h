#pragma once
// Helpers of the image tests: a scratch folder, libtiff's tools run as processes, and a small
// TIFF writer for files the tools cannot make (odd strip layouts, broken directories).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "support/TextFiles.h"

namespace imagetest {

using test_support::Bytes;
using test_support::ReadBytes;
using test_support::RunShell;
using test_support::WriteBytes;

// Runs a command that must succeed.
inline std::string Tool(const std::string& command) {
  std::string output;
  EXPECT_EQ(RunShell(command, output), 0) << command << "\n" << output;
  return output;
}

// A folder of its own for each test.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::MakeScratchFolder("tintara-image");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
};

// Pixel bytes that differ from row to row and sample to sample.
inline Bytes Pattern(std::size_t size, unsigned seed = 1) {
  Bytes bytes(size);
  std::uint32_t state = seed * 2654435761u + 12345;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345;
    b = static_cast<std::uint8_t>(state >> 16);
  }
  return bytes;
}

// Builds a TIFF file in memory: the 8-byte header, data blocks and directories in the order
// they are added.
class TiffBuilder {
 public:
  explicit TiffBuilder(bool bigEndian = false) : bigEndian_(bigEndian) {
    bytes = {static_cast<std::uint8_t>(bigEndian ? 'M' : 'I'),
             static_cast<std::uint8_t>(bigEndian ? 'M' : 'I')};
    Put16(42);
    Put32(0);  // first directory, set by EndDirectory
  }

  // Appends bytes and returns their offset.
  std::uint32_t Data(const Bytes& data) {
    const auto at = static_cast<std::uint32_t>(bytes.size());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return at;
  }
  std::uint32_t Shorts(const std::vector<std::uint16_t>& values) {
    const auto at = static_cast<std::uint32_t>(bytes.size());
    for (const auto v : values) Put16(v);
    return at;
  }
  std::uint32_t Longs(const std::vector<std::uint32_t>& values) {
    const auto at = static_cast<std::uint32_t>(bytes.size());
    for (const auto v : values) Put32(v);
    return at;
  }
  void PadTo(std::size_t size) {
    if (bytes.size() < size) bytes.resize(size, 0);
  }

  // A directory entry; a single SHORT goes into the first two bytes of the field.
  void Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    entries_.push_back({tag, type, count, value});
  }
  void Short(std::uint16_t tag, std::uint32_t value) { Entry(tag, 3, 1, value); }
  void Long(std::uint16_t tag, std::uint32_t value) { Entry(tag, 4, 1, value); }

  // Writes the pending entries as a directory here, links it from the header or the previous
  // directory and returns its offset.
  std::uint32_t EndDirectory() {
    const auto at = static_cast<std::uint32_t>(bytes.size());
    Set32(link_, at);
    Put16(static_cast<std::uint16_t>(entries_.size()));
    for (const auto& e : entries_) {
      Put16(e.tag);
      Put16(e.type);
      Put32(e.count);
      if (e.type == 3 && e.count == 1) {
        Put16(static_cast<std::uint16_t>(e.value));
        Put16(0);
      } else {
        Put32(e.value);
      }
    }
    link_ = bytes.size();
    Put32(0);
    entries_.clear();
    return at;
  }

  void Set32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      bytes[at + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(bigEndian_ ? v >> (24 - 8 * i) : v >> (8 * i));
    }
  }

  Bytes bytes;

 private:
  struct Item {
    std::uint16_t tag, type;
    std::uint32_t count, value;
  };
  void Put16(std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(bigEndian_ ? v >> 8 : v));
    bytes.push_back(static_cast<std::uint8_t>(bigEndian_ ? v : v >> 8));
  }
  void Put32(std::uint32_t v) {
    bytes.resize(bytes.size() + 4);
    Set32(bytes.size() - 4, v);
  }

  bool bigEndian_;
  std::vector<Item> entries_;
  std::size_t link_ = 4;
};

}  // namespace imagetest
