#pragma once
// The black-generation and under-colour-removal parameters of an output profile, in percent
// (levelK excepted). The member initialisers are the defaults the welcome page sets.

#include <array>
#include <cstdint>

namespace output {

struct SeparationSettings {
  std::int32_t maximalBlack = 65;  // black amount at full grey
  std::int32_t blackFloor = 0;     // black level outside the shaped part of the curve
  std::int32_t startPoint = 0;     // grey level below which no black is generated
  std::int32_t linearLimit = 100;  // grey level above which the curve is linear
  float levelK = 2.0f;             // shape of the black curve; 0 means no black
  std::array<std::int32_t, 3> ucrStart{0, 0, 0};   // cyan, magenta, yellow
  std::array<std::int32_t, 3> ucrAmount{8, 8, 8};  // cyan, magenta, yellow
};

}  // namespace output
