/*
 * Checks the string table from two sides: walked entry by entry for order, non-empty texts and
 * lookup by id, then compared with literal copies of chosen texts. The walk only shows that the
 * table agrees with itself, so a mistyped text would pass it; the literals catch that. Ids without
 * an entry must give null. The tests share no mutable state and can run in any order.
 */
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using resources::AllStrings;
using resources::LoadString;

TEST(StringTableTest, IdsStrictlyAscendingAndEveryEntryFoundByLookup) {
  const auto table = AllStrings();
  ASSERT_FALSE(table.empty());
  for (std::size_t i = 1; i < table.size(); ++i) {
    // Strictly less, so a duplicate id fails as well as a misplaced one.
    EXPECT_LT(table[i - 1].id, table[i].id) << "entry " << i;
  }
  for (const auto& entry : table) {
    ASSERT_NE(entry.text, nullptr) << entry.id;
    EXPECT_GT(std::strlen(entry.text), 0u) << entry.id;
    // Both sides are plain char pointers, so this compares addresses: lookup must return the
    // table's own text, not an equal copy.
    EXPECT_EQ(LoadString(entry.id), entry.text) << entry.id;
  }
}

TEST(StringTableTest, UnknownIdGivesNull) {
  // Neighbours of real ids, a control id of a dialog, and the extremes.
  for (unsigned id : {0u, 1u, 134u, 136u, 2130u, 2151u, 2226u, 2228u, 2229u, 2500u, UINT_MAX}) {
    // 134 and 136 enclose the real 135, as 2226 and 2228 enclose 2227, so a search that settles
    // for the nearest entry fails here.
    EXPECT_EQ(LoadString(id), nullptr) << id;
  }
}

struct Expected {
  unsigned id;
  const char* text;
};

// Copied from the message descriptions, odd characters and blanks included.
constexpr Expected kExpected[] = {
    {135, "Not enough memory!"},
    {2131, "Tintara   -----  View ICC Profile"},
    {2143, "Tintara   -----  View ICC Profile('mft1','mft2')"},
    {2150, "Do you sure to exit Tintara£¿"},
    {2152, "\"Memory error\" occur while Tintara is going on. It must be stopped."},
    {2162, "Tintara   -----   Select System Profiles"},
    {2164, "You have changed Tintara files. Will you save them to  disk?"},
    {2177,
     "Will you go to other functions in Tintara? If click \"Yes\",  program will continue; if "
     "click \"No\", it will stop."},
    {2193, "Unsupproted image file, load image failed."},
    {2211,
     "Invalid color sample image file name. It should be TIFF file!\nPlease check file path and "
     "extenstion."},
    {2212, "No enough memory£¡"},
    {2213, "Write file error - "},
    {2214, "Open file error - "},
    {2215, "Read file error - "},
    {2223, "Coded image,can not open!"},
    {2225, "Can't open file"},
    {2227, "读转换表信息错!"},
};

TEST(StringTableTest, TextsMatchByteForByte) {
  for (const auto& expected : kExpected) {
    const char* text = LoadString(expected.id);
    ASSERT_NE(text, nullptr) << expected.id;
    // Wrapped in std::string to compare contents; the bare pointers would compare addresses.
    EXPECT_EQ(std::string(text), std::string(expected.text)) << expected.id;
  }
}

TEST(StringTableTest, OddCharactersAreUtf8) {
  // "£¡", "£¿" and the Chinese text must survive as UTF-8, not as a legacy code page.
  EXPECT_EQ(std::string(LoadString(2212)), "No enough memory\xC2\xA3\xC2\xA1");
  EXPECT_EQ(std::string(LoadString(2150)), "Do you sure to exit Tintara\xC2\xA3\xC2\xBF");
  // Seven Chinese characters of three bytes each, then an ASCII "!".
  EXPECT_EQ(
      std::string(LoadString(2227)),
      "\xE8\xAF\xBB\xE8\xBD\xAC\xE6\x8D\xA2\xE8\xA1\xA8\xE4\xBF\xA1\xE6\x81\xAF\xE9\x94\x99!");
}

}  // namespace
