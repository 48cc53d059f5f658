#pragma once
// The six table-driven converters. Each lives for one export call: it loads its direction's
// table (PREPARE into the caller's buffers, INITIALIZE into the shared ones) or runs the
// kernel of its family for the code's layout pair.

#include <cstdint>

#include "pravex.h"
#include "tables/ConversionTable.h"
#include "tables/Kernels.h"

namespace exports {

struct SharedGrid;

// What tells one direction from another.
struct Direction {
  tables::TableKind kind;
  tables::KernelFamily family;
  SharedGrid* shared;
};

class TableConverter : public tables::ConversionTable {
 public:
  // Codes 0 to 5; every other code yields status 0.
  void Convert(std::int16_t code, ConversionRequest* request, std::uint16_t* statusWord);
  // 1 when loaded, 0xFFFF when not.
  std::uint16_t Prepare(int useShared);

 protected:
  explicit TableConverter(const Direction& direction) : direction_(direction) {}
  // Remembers the request and picks the grid: the shared one when it exists.
  void Begin(ConversionRequest* request);
  // Runs the family's kernel for a conversion code 2 to 5.
  void Run(tables::Kernel kernel);

  const ConversionRequest* request = nullptr;
  std::uint16_t status = 0;

 private:
  Direction direction_;
  const std::uint8_t* grid_ = nullptr;
  const std::uint32_t* offsets_ = nullptr;
};

class CmykToRgbConverter : public TableConverter {
 public:
  CmykToRgbConverter();
  // Codes 0 to 9 and -1 to -9: negative codes reverse the output, 6 to 9 apply the gamma
  // curves, code 4 with the quick flag takes the nearest node.
  void Convert(std::int16_t code, ConversionRequest* request, std::uint16_t* statusWord);

  std::uint32_t quick = 0;
};

class RgbToCmykConverter : public TableConverter {
 public:
  RgbToCmykConverter();
};

class RgbToRgbConverter : public TableConverter {
 public:
  RgbToRgbConverter();
};

class RgbToLabConverter : public TableConverter {
 public:
  RgbToLabConverter();
};

class CmykToLabConverter : public TableConverter {
 public:
  CmykToLabConverter();
};

class LabToCmykConverter : public TableConverter {
 public:
  LabToCmykConverter();
};

}  // namespace exports
