/*
 * Derives a black level from the ink that cyan, magenta and yellow share, and takes part of that
 * shared ink out of them. ComputeBlackCurve must fill the curve before BlackFromCmy looks it up,
 * and again after a setting changes. Curve and black level are inverted: 255 is no black, 0 is
 * full black. ApplyUcr overwrites its inks, so a later BlackFromCmy call sees the reduced ones.
 */
#include "output/BlackGeneration.h"

#include <algorithm>
#include <cmath>

namespace output {
namespace {

// Settings come from pages and options that keep them within 0..100 (k within 0..10); the
// limits here only guarantee that no curve index can leave the table.
std::int16_t Percent(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp(value, 0, 100));
}

int LevelIndex(int percent) {
  return std::clamp(InvertedLevel(percent), 0, 255);
}

std::uint8_t LimitInk(int value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

BlackGeneration MakeBlackGeneration(const SeparationSettings& settings) {
  BlackGeneration generation;
  generation.maximalBlack = Percent(settings.maximalBlack);
  generation.blackFloor = Percent(settings.blackFloor);
  generation.linearLimit = Percent(settings.linearLimit);
  generation.startPoint = Percent(settings.startPoint);
  generation.levelK = settings.levelK;
  return generation;
}

UcrSettings MakeUcrSettings(const SeparationSettings& settings) {
  UcrSettings ucr;
  ucr.cyanStart = Percent(settings.ucrStart[0]);
  ucr.cyanAmount = Percent(settings.ucrAmount[0]);
  ucr.magentaStart = Percent(settings.ucrStart[1]);
  ucr.magentaAmount = Percent(settings.ucrAmount[1]);
  ucr.yellowStart = Percent(settings.ucrStart[2]);
  ucr.yellowAmount = Percent(settings.ucrAmount[2]);
  return ucr;
}

int InvertedLevel(int percent) {
  // Rounds before inverting: 50 gives 12800 / 100 = 128, hence 127; 0 gives 255 and 100 gives 0.
  return 255 - (percent * 255 + 50) / 100;
}

void ComputeBlackCurve(BlackGeneration& generation) {
  std::array<std::int16_t, 256>& curve = generation.curve;
  // Leaving here also keeps a zero levelK out of the exponent's division.
  if (generation.levelK == 0.0f || generation.startPoint == 100) {
    curve.fill(255);
    return;
  }
  const int start = LevelIndex(generation.startPoint);
  const int linear = LevelIndex(generation.linearLimit);
  const int maximal = InvertedLevel(generation.maximalBlack);
  const int floor = InvertedLevel(generation.blackFloor);

  // Rises from 0 towards maximal; with linear at 0 the loop, and its division, is skipped.
  for (int i = 0; i < linear; ++i) curve[i] = static_cast<std::int16_t>(i * maximal / linear);
  const float step = 255.0f / static_cast<float>(start);
  const float span = 255.0f - static_cast<float>(linear) * step;
  const float exponent = 10.0f / generation.levelK;
  for (int i = linear; i < start; ++i) {
    // Base falls from 1 at linear towards 0 at start, so the curve runs from maximal to floor.
    // With start 255, linear 0, maximal 0, floor 255 and levelK 5, i = 51 gives 0.8 squared, a
    // drop of 163 and level 92.
    const float base = (255.0f - static_cast<float>(i) * step) / span;
    // Within 0..floor - maximal for settings in range; the limit keeps a negative k or an
    // empty span from reaching the conversion with a value it cannot represent.
    double drop =
        static_cast<double>(std::pow(base, exponent) * static_cast<float>(floor - maximal)) + 0.5;
    drop = std::isnan(drop) ? 0.0 : std::clamp(drop, -256.0, 256.0);
    curve[i] = static_cast<std::int16_t>(floor - static_cast<int>(drop));
  }
  // Overwrites the ramp's tail when linear lies beyond start.
  for (int i = start; i < 256; ++i) curve[i] = static_cast<std::int16_t>(floor);
}

int BlackFromCmy(const BlackGeneration& generation, std::uint8_t cyan, std::uint8_t magenta,
                 std::uint8_t yellow) {
  const int lowest = std::min({cyan, magenta, yellow});
  const int highest = std::max({cyan, magenta, yellow});
  // Much shared ink means a low index and so more black; a positive divisor makes uneven inks
  // raise the level, giving less.
  const int level = generation.curve[255 - lowest] + (highest - lowest) / generation.greyDivisor;
  return std::clamp(level, 0, 255);
}

void ApplyUcr(const UcrSettings& ucr, std::uint8_t& cyan, std::uint8_t& magenta,
              std::uint8_t& yellow) {
  const int lowest = std::min({cyan, magenta, yellow});
  const int highest = std::max({cyan, magenta, yellow});
  // Taken before any ink changes, so the order of the three reductions does not matter.
  const int grey = lowest - (highest - lowest) / ucr.rangeDivisor;
  const auto reduce = [grey](std::uint8_t& ink, int start, int amount) {
    const int threshold = (start * 255 + 50) / 100;
    if (ink <= threshold) return;
    const int excess = grey - threshold;
    // With start 50, amount 50 and grey 150, the threshold is 128, the excess 22, and an ink of
    // 200 becomes 189.
    if (excess > 0) ink = LimitInk(ink - excess * amount / 100);
  };
  reduce(cyan, ucr.cyanStart, ucr.cyanAmount);
  reduce(magenta, ucr.magentaStart, ucr.magentaAmount);
  reduce(yellow, ucr.yellowStart, ucr.yellowAmount);
}

}  // namespace output
