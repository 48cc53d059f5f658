#include "tables/DuotoneInkModel.h"

#include <algorithm>
#include <cmath>

#include "tables/LabColour.h"

namespace tables {
namespace {

struct Primary {
  int l, a, b;
};

constexpr Primary kWhite{100, 0, 0};
constexpr Primary kCyan{62, -31, -48};
constexpr Primary kMagenta{48, 83, -3};
constexpr Primary kYellow{94, -14, 100};
constexpr Primary kRed{47, 75, 49};
constexpr Primary kGreen{54, -79, 36};
constexpr Primary kBlue{19, 39, -52};
constexpr Primary kBlack{17, 9, -5};

// The primary that a set of inks prints (bit 0 cyan, 1 magenta, 2 yellow, 3 black).
constexpr Primary PrimaryOf(unsigned inks) {
  switch (inks) {
    case 0:
      return kWhite;
    case 1:
      return kCyan;
    case 2:
      return kMagenta;
    case 4:
      return kYellow;
    case 6:
      return kRed;
    case 5:
      return kGreen;
    case 3:
      return kBlue;
    default:
      return kBlack;  // cyan + magenta + yellow, or any set with black
  }
}

int Limit(double v) {
  return static_cast<int>(std::clamp(std::trunc(v), -128.0, 127.0));
}

}  // namespace

void DuotoneInkModel::InksToLab(const std::uint8_t* layerA, const std::uint8_t* layerB,
                                std::uint8_t* lab) const {
  // The layers print independently: an ink covers what either layer covers.
  double coverage[4];
  for (int k = 0; k < 4; ++k) {
    coverage[k] = 1.0 - (1.0 - layerA[k] / 255.0) * (1.0 - layerB[k] / 255.0);
  }
  // The Yule-Nielsen factor is 1: the primaries' XYZ add up by their weights.
  Xyz sum{0, 0, 0};
  for (unsigned inks = 0; inks < 16; ++inks) {
    double printed = 1.0;
    double bare = 1.0;
    for (int k = 0; k < 4; ++k) {
      if (inks >> k & 1) {
        printed *= coverage[k];
      } else {
        bare *= 1.0 - coverage[k];
      }
    }
    const double weight = printed * bare;
    const Primary p = PrimaryOf(inks);
    const Xyz xyz = LabToXyz(p.l, p.a, p.b);
    sum.x += weight * xyz.x;
    sum.y += weight * xyz.y;
    sum.z += weight * xyz.z;
  }
  const double fy = std::cbrt(sum.y);
  const int l = sum.y > 0.01 ? static_cast<int>(std::min(116.0 * fy, 116.0) - 16.0) : 0;
  const int a = Limit(500.0 * (std::cbrt(sum.x / 0.9642) - fy));
  const int b = Limit(200.0 * (fy - std::cbrt(sum.z / 0.8249)));
  lab[0] = static_cast<std::uint8_t>(l / 100.0 * 255.0);
  lab[1] = static_cast<std::uint8_t>(a + 128);
  lab[2] = static_cast<std::uint8_t>(b + 128);
}

}  // namespace tables
