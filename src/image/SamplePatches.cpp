/*
 * Fills the chart's patch array and converts ink percentages to bytes. GeneratePatches first
 * copies the 182 fixed ink sets from a table, then computes the other 746 from five groups of ink
 * levels, numbering on without a gap. SetName and SetInks fill in a patch in both parts. A patch's
 * number, its position in the array and its name all follow from the loop order, so changing the
 * order of the table, the groups or the loops would give existing numbers other inks.
 */
#include "image/SamplePatches.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace image {
namespace {

struct Inks {
  std::uint8_t cyan, magenta, yellow, black;
};

// The basic set row by row, "A" to "N", 13 patches a row, as C M Y K percentages.
constexpr Inks kBasicSet[kBasicPatchCount] = {
    // A
    {100, 0, 0, 0},
    {0, 100, 0, 0},
    {0, 0, 100, 0},
    {100, 100, 0, 0},
    {100, 0, 100, 0},
    {0, 100, 100, 0},
    {100, 100, 100, 0},
    {70, 70, 0, 0},
    {70, 0, 70, 0},
    {0, 70, 70, 0},
    {40, 40, 0, 0},
    {0, 40, 40, 0},
    {40, 40, 40, 0},
    // B
    {40, 0, 40, 0},
    {20, 20, 0, 0},
    {20, 0, 20, 0},
    {0, 20, 20, 0},
    {100, 0, 0, 100},
    {0, 100, 0, 100},
    {0, 0, 100, 100},
    {100, 100, 0, 100},
    {100, 0, 100, 100},
    {0, 100, 100, 100},
    {100, 100, 100, 100},
    {0, 0, 0, 100},
    {0, 0, 0, 0},
    // C
    {90, 0, 0, 0},
    {80, 0, 0, 0},
    {70, 0, 0, 0},
    {60, 0, 0, 0},
    {50, 0, 0, 0},
    {40, 0, 0, 0},
    {30, 0, 0, 0},
    {25, 0, 0, 0},
    {20, 0, 0, 0},
    {15, 0, 0, 0},
    {10, 0, 0, 0},
    {7, 0, 0, 0},
    {3, 0, 0, 0},
    // D
    {0, 90, 0, 0},
    {0, 80, 0, 0},
    {0, 70, 0, 0},
    {0, 60, 0, 0},
    {0, 50, 0, 0},
    {0, 40, 0, 0},
    {0, 30, 0, 0},
    {0, 25, 0, 0},
    {0, 20, 0, 0},
    {0, 15, 0, 0},
    {0, 10, 0, 0},
    {0, 7, 0, 0},
    {0, 3, 0, 0},
    // E
    {0, 0, 90, 0},
    {0, 0, 80, 0},
    {0, 0, 70, 0},
    {0, 0, 60, 0},
    {0, 0, 50, 0},
    {0, 0, 40, 0},
    {0, 0, 30, 0},
    {0, 0, 25, 0},
    {0, 0, 20, 0},
    {0, 0, 15, 0},
    {0, 0, 10, 0},
    {0, 0, 7, 0},
    {0, 0, 3, 0},
    // F
    {0, 0, 0, 90},
    {0, 0, 0, 80},
    {0, 0, 0, 70},
    {0, 0, 0, 60},
    {0, 0, 0, 50},
    {0, 0, 0, 40},
    {0, 0, 0, 30},
    {0, 0, 0, 25},
    {0, 0, 0, 20},
    {0, 0, 0, 15},
    {0, 0, 0, 10},
    {0, 0, 0, 7},
    {0, 0, 0, 3},
    // G
    {40, 100, 0, 0},
    {40, 100, 40, 0},
    {0, 100, 40, 0},
    {40, 100, 100, 0},
    {0, 40, 100, 0},
    {40, 40, 100, 0},
    {70, 70, 70, 0},
    {40, 0, 100, 0},
    {100, 40, 100, 0},
    {100, 0, 40, 0},
    {100, 40, 40, 0},
    {100, 40, 0, 0},
    {100, 100, 40, 0},
    // H
    {70, 100, 20, 0},
    {20, 70, 20, 0},
    {20, 70, 40, 0},
    {20, 100, 70, 0},
    {20, 70, 70, 0},
    {20, 70, 100, 0},
    {20, 20, 70, 0},
    {70, 20, 100, 0},
    {70, 20, 70, 0},
    {100, 20, 70, 0},
    {70, 20, 20, 0},
    {100, 70, 20, 0},
    {70, 70, 20, 0},
    // I
    {70, 100, 70, 0},
    {40, 70, 40, 0},
    {20, 40, 20, 0},
    {70, 100, 100, 0},
    {20, 40, 40, 0},
    {70, 70, 100, 0},
    {40, 40, 70, 0},
    {20, 20, 40, 0},
    {20, 20, 20, 0},
    {100, 70, 100, 0},
    {70, 40, 70, 0},
    {40, 20, 40, 0},
    {100, 70, 70, 0},
    // J
    {40, 40, 20, 0},
    {100, 100, 70, 0},
    {40, 20, 20, 0},
    {70, 40, 40, 0},
    {100, 85, 85, 100},
    {100, 85, 85, 80},
    {100, 85, 85, 60},
    {80, 65, 65, 100},
    {80, 65, 65, 80},
    {80, 65, 65, 60},
    {80, 65, 65, 40},
    {60, 45, 45, 100},
    {60, 45, 45, 80},
    // K
    {60, 45, 45, 60},
    {60, 45, 45, 40},
    {60, 45, 45, 20},
    {40, 27, 27, 100},
    {40, 27, 27, 80},
    {40, 27, 27, 60},
    {40, 27, 27, 40},
    {40, 27, 27, 20},
    {40, 27, 27, 10},
    {20, 12, 12, 100},
    {20, 12, 12, 80},
    {20, 12, 12, 60},
    {20, 12, 12, 40},
    // L
    {20, 12, 12, 20},
    {20, 12, 12, 10},
    {10, 6, 6, 100},
    {10, 6, 6, 80},
    {10, 6, 6, 60},
    {10, 6, 6, 40},
    {10, 6, 6, 20},
    {10, 6, 6, 10},
    {100, 85, 85, 0},
    {80, 65, 65, 0},
    {60, 45, 45, 0},
    {40, 27, 27, 0},
    {20, 12, 12, 0},
    // M
    {10, 6, 6, 0},
    {5, 3, 3, 0},
    {100, 0, 0, 20},
    {0, 100, 0, 20},
    {0, 0, 100, 20},
    {100, 100, 0, 20},
    {100, 0, 100, 20},
    {0, 100, 100, 20},
    {40, 40, 0, 20},
    {40, 0, 40, 20},
    {0, 40, 40, 20},
    {100, 100, 0, 40},
    {100, 0, 100, 40},
    // N
    {0, 100, 100, 40},
    {40, 40, 0, 40},
    {40, 0, 40, 40},
    {0, 40, 40, 40},
    {100, 0, 0, 70},
    {0, 100, 0, 70},
    {0, 0, 100, 70},
    {100, 100, 0, 70},
    {100, 0, 100, 70},
    {0, 100, 100, 70},
    {40, 40, 0, 70},
    {40, 0, 40, 70},
    {0, 40, 40, 70},
};

// The 182 table entries make 14 full rows of 13, which is why the row letters end at N.
constexpr int kBasicRowLength = 13;

// The extended set: one group of ink levels per black level, each used for yellow, cyan and
// magenta alike.
struct ExtendedGroup {
  std::uint16_t black;
  // How many entries of levels are in use; the rest are zero and not read. All three inks run
  // through them, so a group yields the cube of this count: 5 levels make 125 patches.
  int levelCount;
  std::uint16_t levels[6];
};

// The cubes 216, 216, 125, 125 and 64 add up to 746, which with the 182 basic patches fills the
// array exactly to 928. A change to a level count must keep that sum, or the loops would leave
// patches unset or run past the end.
constexpr ExtendedGroup kExtendedGroups[] = {
    {0, 6, {0, 10, 20, 40, 70, 100}}, {20, 6, {0, 10, 20, 40, 70, 100}},
    {40, 5, {0, 20, 40, 70, 100}},    {60, 5, {0, 20, 40, 70, 100}},
    {80, 4, {0, 40, 70, 100}},
};

// Patch names are four characters; the formats cannot say so to the compiler, hence the room.
template <typename... Args>
void SetName(SamplePatch& patch, const char* format, Args... args) {
  char text[32];
  std::snprintf(text, sizeof text, format, args...);
  // Five bytes are copied: the four characters and the terminator snprintf put after them. A
  // shorter name would also copy bytes that were not set.
  std::memcpy(patch.name, text, sizeof patch.name - 1);
  patch.name[sizeof patch.name - 1] = '\0';
}

void SetInks(SamplePatch& patch, std::uint16_t cyan, std::uint16_t magenta, std::uint16_t yellow,
             std::uint16_t black) {
  patch.cyan = cyan;
  patch.magenta = magenta;
  patch.yellow = yellow;
  patch.black = black;
}

}  // namespace

void GeneratePatches(SamplePatches& patches) {
  // Resets the unused element, so an array filled before keeps nothing there.
  patches[0] = SamplePatch{};
  for (int number = 1; number <= kBasicPatchCount; ++number) {
    SamplePatch& patch = patches[number];
    // The table counts from 0 and patches from 1. Patch 14 takes entry 13, the first of row B, and
    // is named "0B01" with cyan 40 and yellow 40.
    const Inks& inks = kBasicSet[number - 1];
    patch.number = static_cast<std::uint16_t>(number);
    // "0A01" to "0N13": row letter and column within the row.
    SetName(patch, "%1d%c%02d", 0, 'A' + (number - 1) / kBasicRowLength,
            (number - 1) % kBasicRowLength + 1);
    SetInks(patch, inks.cyan, inks.magenta, inks.yellow, inks.black);
  }

  int number = kBasicPatchCount + 1;
  // Runs on across the groups instead of restarting: pages 1 to 6 have black 0, 7 to 12 black 20,
  // 13 to 17 black 40, 18 to 22 black 60 and 23 to 26 black 80.
  int page = 1;
  for (const ExtendedGroup& group : kExtendedGroups) {
    // One page per yellow level of the group.
    for (int y = 0; y < group.levelCount; ++y, ++page) {
      for (int c = 0; c < group.levelCount; ++c) {
        // Magenta changes fastest, then cyan. Patch 183 is " 1A1" without ink, 184 is " 1A2" with
        // magenta 10, 189 is " 1B1" with cyan 10, and 219 opens page 2 with yellow 10.
        for (int m = 0; m < group.levelCount; ++m, ++number) {
          SamplePatch& patch = patches[number];
          patch.number = static_cast<std::uint16_t>(number);
          // " 1A1" to "26D4": page, cyan level letter, magenta level digit.
          SetName(patch, "%2d%c%1d", page, 'A' + c, m + 1);
          // Patch 622, "13B3", is on the first page of the black 40 group: yellow is level 0, cyan
          // level 1 and magenta level 2, so its inks are 20, 40, 0 and 40.
          SetInks(patch, group.levels[c], group.levels[m], group.levels[y], group.black);
        }
      }
    }
  }
}

std::uint8_t PercentToByte(std::uint16_t percent) {
  // Amounts above 100 % cannot be printed; the limit keeps the conversion defined.
  const double value = std::min<double>(percent, 100) * 2.55 + 0.5;
  // The cast cuts off the fraction, so the added 0.5 rounds: 7 gives 18.35 and becomes 18, and 100
  // gives 255.
  return static_cast<std::uint8_t>(value);
}

}  // namespace image
