#pragma once
// Black generation and under-colour removal of the Lab-to-CMYK separation. Ink amounts are
// 8-bit (0 no ink, 255 full ink); the black curve holds inverted levels (255 no black),
// indexed by the inverted grey level 255 - min(C, M, Y).

#include <array>
#include <cstdint>

#include "output/SeparationSettings.h"

namespace output {

struct BlackGeneration {
  std::int16_t greyDivisor = 15;
  std::int16_t maximalBlack = 65;
  std::int16_t blackFloor = 0;
  std::int16_t linearLimit = 100;
  std::int16_t startPoint = 0;
  float levelK = 2.0f;
  std::array<std::int16_t, 256> curve{};
};

struct UcrSettings {
  std::int16_t rangeDivisor = 5;
  std::int16_t cyanStart = 0;
  std::int16_t cyanAmount = 8;
  std::int16_t magentaStart = 0;
  std::int16_t magentaAmount = 8;
  std::int16_t yellowStart = 0;
  std::int16_t yellowAmount = 8;
};

// The defaults with the settings loaded into them; the curve is still empty.
BlackGeneration MakeBlackGeneration(const SeparationSettings& settings);
UcrSettings MakeUcrSettings(const SeparationSettings& settings);

// The inverted 8-bit level of a percentage: 0 % gives 255, 100 % gives 0.
int InvertedLevel(int percent);

void ComputeBlackCurve(BlackGeneration& generation);
// The inverted black level for the inks; the black ink amount is 255 minus it.
int BlackFromCmy(const BlackGeneration& generation, std::uint8_t cyan, std::uint8_t magenta,
                 std::uint8_t yellow);
// Removes part of each ink where all three overlap beyond the ink's start; every reduction
// sees the amounts as they were on entry.
void ApplyUcr(const UcrSettings& ucr, std::uint8_t& cyan, std::uint8_t& magenta,
              std::uint8_t& yellow);

}  // namespace output
