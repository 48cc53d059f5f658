/*
 * Checks how typed tags are built and read: curves, XYZ values, texts, descriptions and lookup
 * tables. A test either has a builder of IccProfile make the tag and compares the bytes, or stores
 * hand-made bytes with Put and calls the readers, which is how counts that contradict the tag's
 * length get in. A tag starts with a four-byte type and four zero bytes, and its numbers are
 * big-endian. The profile keeps its tags from step to step within a test, so checks of an index
 * depend on the calls before them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IccTestSupport.h"
#include "icc/CurveTable.h"
#include "icc/IccProfile.h"
#include "platform/MemoryBlock.h"

namespace {

using icc::IccProfile;
using icc::MakeSignature;
using namespace icctest;

const icc::Signature kSig = MakeSignature("rTRC");

// A fresh fixture is made for each test, so the profile starts without tags. No header is set up,
// since these tests look at tags and their places and not at header fields.
class IccTagTypesTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::MemoryFaults::Reset(); }
  void TearDown() override { platform::MemoryFaults::Reset(); }

  // Puts hand-made tag data into the profile under `signature`.
  void Put(const std::string& signature, const Bytes& data) {
    // SetTag replaces a tag that is there and appends one that is not, so a test can Put the same
    // signature repeatedly. A failed assertion leaves this helper but not the test that called it.
    ASSERT_EQ(profile.SetTag(MakeSignature(signature), Block(data),
                             static_cast<std::uint32_t>(data.size())),
              0);
  }

  // `count` is written as given and may differ from the number of entries, which lets a test claim
  // more than the tag holds. In `rest` the count is at 0 and the entries start at 4, which is 8
  // and 12 in the finished tag.
  static Bytes Curve(const std::vector<std::uint32_t>& entries, std::uint32_t count) {
    Bytes rest(4 + 2 * entries.size(), 0);
    Put32(rest, 0, count);
    for (std::size_t i = 0; i < entries.size(); ++i) Put16(rest, 4 + 2 * i, entries[i]);
    return TagData("curv", rest);
  }
  static Bytes Curve(const std::vector<std::uint32_t>& entries) {
    return Curve(entries, static_cast<std::uint32_t>(entries.size()));
  }

  IccProfile profile;
};

TEST_F(IccTagTypesTest, CurveToTableForEveryKindOfCurve) {
  std::vector<std::uint32_t> identity256(256);
  // Falling in steps of 3 makes the entries distinct and unlike the identity, so the expected
  // values show that 256 entries are taken over one for one: entry 7 is 65535 - 21 = 65514.
  for (std::uint32_t i = 0; i < 256; ++i) identity256[i] = 65535 - 3 * i;
  std::vector<std::uint32_t> long512(512);
  for (std::uint32_t i = 0; i < 512; ++i) long512[i] = 128 * i;
  struct Point {
    int input;
    std::uint16_t value;
  };
  struct Case {
    const char* what;
    std::vector<std::uint32_t> entries;
    std::vector<Point> expected;
  };
  // The number of entries selects the method: none is the identity, one a gamma in 1/256 units,
  // five a Lagrange curve; the two, three and four points here are joined by straight lines. For
  // three points, input 127 gives 1000 x 127 / 127.5 = 996 and input 128 gives 1000 + 2000 x 0.5 /
  // 127.5 = 1008. For 512 entries, input 128 picks entry 257, whose value is 257 x 128 = 32896.
  // The five-point curves are held between 0 and 65534, so an end point of 65535 comes out one
  // lower.
  const std::vector<Case> cases = {
      {"identity", {}, {{0, 0}, {1, 257}, {128, 32896}, {255, 65535}}},
      {"gamma 1.0", {0x0100}, {{0, 0}, {1, 257}, {100, 25700}, {255, 65535}}},
      // (32896 / 65535)^2 x 65535 = 16512.502
      {"gamma 2.0", {0x0200}, {{128, 16513}, {255, 65535}}},
      // gamma 2 + 51/256
      {"gamma 2.2", {0x0233}, {{1, 0}, {64, 3134}, {128, 14394}, {255, 65535}}},
      {"two points", {0, 65535}, {{0, 0}, {128, 32896}, {255, 65535}}},
      {"two points falling", {65535, 0}, {{0, 65535}, {128, 32639}, {255, 0}}},
      // x = 0, 127.5, 255
      {"three points", {0, 1000, 3000}, {{0, 0}, {127, 996}, {128, 1008}, {255, 3000}}},
      // x = 0, 85, 170, 255; slope 771 per level
      {"four points",
       {0, 65535, 0, 65535},
       {{42, 32382}, {85, 65535}, {100, 53970}, {254, 64764}, {255, 65535}}},
      {"256 entries", identity256, {{0, 65535}, {7, 65514}, {255, 65535 - 765}}},
      // entry trunc(511 i / 255 + 0.5)
      {"512 entries", long512, {{0, 0}, {1, 256}, {128, 32896}, {255, 65408}}},
      // Lagrange through x = 0, 63.75, 127.5, 191.25, 255
      {"five points",
       {0, 10000, 20000, 40000, 65535},
       {{0, 0},
        {1, 263},
        {32, 6207},
        {64, 10027},
        {128, 20114},
        {160, 28888},
        {254, 65169},
        {255, 65534}}},
      {"five points overshooting",
       {0, 65535, 65535, 65535, 0},
       {{1, 2367}, {32, 50287}, {64, 65534}, {128, 65534}, {200, 63462}, {255, 0}}},
      {"five points undershooting",
       {65535, 0, 0, 0, 65535},
       {{0, 65534}, {64, 0}, {96, 0}, {128, 0}, {200, 2072}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("rTRC", Curve(c.entries));
    std::uint16_t table[256] = {};
    ASSERT_EQ(profile.CurveToTable(kSig, table), 0);
    for (const Point& p : c.expected) EXPECT_EQ(table[p.input], p.value) << "input " << p.input;
    // 65535 / 255 = 257 exactly, so the identity can be checked at every input without rounding.
    if (c.entries.empty()) {
      for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], 257 * i);
    }
    // Starts at a value that fits none of the cases, so that the identity's count of 0 must really
    // have been written.
    std::uint32_t count = 99;
    EXPECT_EQ(profile.GetCurveCount(kSig, count), 0);
    EXPECT_EQ(count, c.entries.size());
  }
}

TEST_F(IccTagTypesTest, CurveReadersCheckTheTag) {
  Put("rTRC", Curve({10, 20, 30}));
  std::uint16_t entries[3] = {};
  // The capacity of 2 limits the copy without making the call fail, although the curve has three
  // entries.
  EXPECT_EQ(profile.GetCurveEntries(kSig, entries, 2), 0);
  EXPECT_EQ(entries[0], 10);
  EXPECT_EQ(entries[1], 20);
  EXPECT_EQ(entries[2], 0);  // beyond the capacity
  Put("wtpt", TagData("XYZ ", Bytes(12, 0)));
  std::uint32_t count = 0;
  std::uint16_t table[256];
  EXPECT_EQ(profile.GetCurveCount(MakeSignature("wtpt"), count), icc::kWrongType);
  EXPECT_EQ(profile.CurveToTable(MakeSignature("gTRC"), table), icc::kNoSuchTag);

  // A count larger than the tag: nothing is read past its end.
  for (std::uint32_t claimed : {4u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(claimed);
    // The tag has 18 bytes, 12 before the entries and 6 of entries. A count of 4 needs 20. For the
    // two largest counts, 12 + 2 x count is 10 when cut to 32 bits, so a length check done in 32
    // bits would let them through.
    Put("rTRC", Curve({10, 20, 30}, claimed));
    EXPECT_EQ(profile.GetCurveCount(kSig, count), icc::kMalformed);
    EXPECT_EQ(profile.GetCurveEntries(kSig, entries, 3), icc::kMalformed);
    EXPECT_EQ(profile.CurveToTable(kSig, table), icc::kMalformed);
  }
  Put("rTRC", Bytes{'c', 'u', 'r', 'v', 0, 0, 0, 0, 0});  // too short for the count
  EXPECT_EQ(profile.GetCurveCount(kSig, count), icc::kMalformed);

  Put("rTRC", Curve({1, 2}));
  // Armed after Put, so that the reader's own lock is the one to fail. A tag that cannot be locked
  // is reported here as kNoSuchTag, not kNoMemory.
  platform::MemoryFaults::FailLock(1);
  EXPECT_EQ(profile.GetCurveCount(kSig, count), icc::kNoSuchTag);
}

TEST_F(IccTagTypesTest, CurveBuilders) {
  const std::uint16_t points[3] = {0, 0x8000, 0xFFFF};
  EXPECT_EQ(profile.AddCurve(kSig, 3, 0.0f, points), 0);
  // 12 bytes before the points, 3 x 2 for the points and two zero bytes at the end make 20. The
  // two extra bytes are part of the tag's size, so one entry gives 16 bytes and none gives 14.
  EXPECT_EQ(TagBytes(profile, "rTRC"),
            (Bytes{'c', 'u', 'r', 'v', 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x80, 0, 0xFF, 0xFF, 0, 0}));
  EXPECT_EQ(profile.GetTagBlock(kSig)->Size(), 20u);
  // With one entry the gamma argument is stored and no points are needed: 2.2 x 256 = 563.2, cut
  // to 563 = 0x0233.
  EXPECT_EQ(profile.AddCurve(MakeSignature("gTRC"), 1, 2.2f, nullptr), 0);
  EXPECT_EQ(TagBytes(profile, "gTRC"),
            (Bytes{'c', 'u', 'r', 'v', 0, 0, 0, 0, 0, 0, 0, 1, 0x02, 0x33, 0, 0}));
  EXPECT_EQ(profile.AddCurve(MakeSignature("bTRC"), 1, -1.0f, nullptr), 0);
  EXPECT_EQ(Get16(TagBytes(profile, "bTRC"), 12), 0u);  // a negative gamma is not encoded
  EXPECT_EQ(profile.AddCurve(MakeSignature("kTRC"), 0, 0.0f, nullptr), 0);
  EXPECT_EQ(TagBytes(profile, "kTRC").size(), 14u);
  // A negative count is refused, and so is a count of two without points; a missing pointer was
  // accepted above for counts of 0 and 1.
  EXPECT_EQ(profile.AddCurve(kSig, -1, 1.0f, nullptr), icc::kBadArgument);
  EXPECT_EQ(profile.AddCurve(kSig, 2, 1.0f, nullptr), icc::kBadArgument);

  // A builder replaces the tag: removed, and appended after the last one.
  EXPECT_EQ(profile.FindTag(kSig), 0);
  EXPECT_EQ(profile.AddCurve(kSig, 1, 1.0f, nullptr), 0);
  // Still four tags, since the old rTRC went when the new one came; the three behind it have moved
  // up by one.
  EXPECT_EQ(profile.GetTagCount(), 4u);
  EXPECT_EQ(profile.FindTag(kSig), 3);
  std::uint16_t table[256];
  ASSERT_EQ(profile.CurveToTable(kSig, table), 0);
  EXPECT_EQ(table[200], 200 * 257);

  // The new block must be obtained before the old tag is removed, or a failure here would lose the
  // curve.
  platform::MemoryFaults::FailAllocation(1);
  EXPECT_EQ(profile.AddCurve(kSig, 3, 0.0f, points), icc::kNoMemory);
  EXPECT_EQ(profile.FindTag(kSig), 3);  // the old tag is kept
}

TEST_F(IccTagTypesTest, ReplaceCurveKeepsTheIndex) {
  // The curve is put between two other tags, so that a replacement by removing and appending would
  // show as a change of order.
  ASSERT_EQ(profile.AddXyz(MakeSignature("wtpt"), 0.9642f, 1.0f, 0.8249f), 0);
  ASSERT_EQ(profile.AddCurve(kSig, 1, 1.8f, nullptr), 0);
  ASSERT_EQ(profile.AddXyz(MakeSignature("rXYZ"), 0.4f, 0.2f, 0.01f), 0);
  const std::uint16_t five[5] = {0, 1000, 20000, 40000, 65535};
  ASSERT_EQ(profile.ReplaceCurve(kSig, 1, five, 5), 0);
  EXPECT_EQ(profile.GetTagSignatureText(1), "rTRC");
  EXPECT_EQ(profile.GetTagCount(), 3u);
  EXPECT_EQ(TagBytes(profile, "rTRC"),
            (Bytes{'c', 'u', 'r',  'v',  0,    0,    0,    0,    0,    0,    0, 5,
                   0,   0,   0x03, 0xE8, 0x4E, 0x20, 0x9C, 0x40, 0xFF, 0xFF, 0, 0}));
  std::uint16_t table[256];
  ASSERT_EQ(profile.CurveToTable(kSig, table), 0);
  EXPECT_EQ(table[0], 0);
  // The last point is 65535, but a five-point curve goes no higher than 65534.
  EXPECT_EQ(table[255], 65534);
  // Three entries take 36 bytes, wtpt 20 and the new curve 12 + 10 + 2 = 24. The gamma curve it
  // replaced took 16, so the tag behind it had to move by 8.
  EXPECT_EQ(profile.GetTagEntryAt(2)->offset, 132u + 36 + 20 + 24);
  // There is no gTRC in the profile, and index 1 does not stand in for it.
  EXPECT_EQ(profile.ReplaceCurve(MakeSignature("gTRC"), 1, five, 5), icc::kDirectoryFull);
  EXPECT_EQ(profile.ReplaceCurve(kSig, 1, five, 1), icc::kBadArgument);  // one entry is a gamma
}

// A profile may come with a signature twice: the curve replaced is the one at the index, and
// a replacement that fails (no memory for the new tag) leaves every tag as it was.
TEST_F(IccTagTypesTest, ReplaceCurveOfATwinOrWithoutMemoryKeepsTheOtherTags) {
  // One curve rises and the other falls, so the tests below can tell which of the twins was
  // touched.
  const Bytes first = Curve({0, 65535}), second = Curve({65535, 0});
  const Bytes white = TagData("XYZ ", Bytes(12, 1));
  ASSERT_EQ(
      ReadProfile(PackedProfile({{"rTRC", first}, {"wtpt", white}, {"rTRC", second}}), profile), 0);
  // Reads by index, because a search by signature could not tell the two rTRC tags apart.
  const auto tagAt = [&](int index) {
    const auto* data = static_cast<const std::uint8_t*>(profile.GetTagBlockAt(index)->Lock());
    return Bytes(data, data + profile.GetTagEntryAt(index)->size);
  };
  const std::uint16_t five[5] = {0, 1000, 20000, 40000, 65535};

  // The failed call must also leave the profile unmodified, the state in which reading put it.
  platform::MemoryFaults::FailAllocation(1);
  EXPECT_EQ(profile.ReplaceCurve(kSig, 2, five, 5), icc::kNoMemory);
  ASSERT_EQ(profile.GetTagCount(), 3u);
  EXPECT_EQ(tagAt(0), first);
  EXPECT_EQ(tagAt(2), second);
  EXPECT_FALSE(profile.Modified());

  // Index 2 decides here: a search for rTRC would stop at the first twin, which must stay as it
  // was.
  ASSERT_EQ(profile.ReplaceCurve(kSig, 2, five, 5), 0);
  ASSERT_EQ(profile.GetTagCount(), 3u);
  EXPECT_EQ(tagAt(0), first);
  EXPECT_EQ(tagAt(1), white);
  EXPECT_EQ(tagAt(2), (Bytes{'c', 'u', 'r',  'v',  0,    0,    0,    0,    0,    0,    0, 5,
                             0,   0,   0x03, 0xE8, 0x4E, 0x20, 0x9C, 0x40, 0xFF, 0xFF, 0, 0}));
  EXPECT_EQ(profile.GetTagSignatureText(2), "rTRC");
  EXPECT_TRUE(profile.Modified());
}

TEST_F(IccTagTypesTest, FivePointCurveOfTheEditorPositions) {
  // The editor's positions 0, 64, 128, 192, 255 on a straight line give the straight line.
  const double x[5] = {0, 64, 128, 192, 255};
  // The points lie on y = 100 x, though the last step in x is 63 and not 64. The curve through
  // collinear points is the line itself, so input 100 gives 10000, with 1 allowed for rounding.
  const double y[5] = {0, 6400, 12800, 19200, 25500};
  std::uint16_t table[256];
  icc::FivePointCurve(x, y, table);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[64], 6400);
  EXPECT_EQ(table[255], 25500);
  EXPECT_NEAR(table[100], 10000, 1);
}

TEST_F(IccTagTypesTest, XyzTags) {
  // 8 bytes of type and padding and three s15Fixed16 numbers make 20. -0.5 is stored as 0xFFFF8000
  // and 0.8249 as 0x0000D32D.
  ASSERT_EQ(profile.AddXyz(MakeSignature("wtpt"), -0.5f, 1.0f, 0.8249f), 0);
  const Bytes bytes = TagBytes(profile, "wtpt");
  EXPECT_EQ(bytes, (Bytes{'X',  'Y', 'Z', ' ', 0, 0, 0, 0, 0xFF, 0xFF,
                          0x80, 0,   0,   1,   0, 0, 0, 0, 0xD3, 0x2D}));
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(profile.GetXyz(MakeSignature("wtpt"), x, y, z), 0);
  EXPECT_EQ(x, -0.5f);
  EXPECT_EQ(y, 1.0f);
  // Compared with the value as stored, 54061 / 65536 = 0.82491, because 0.8249 itself has no exact
  // form in sixteenths of bits.
  EXPECT_EQ(z, static_cast<float>(0xD32D / 65536.0));
  Put("bXYZ", TagData("XYZ ", Bytes(8, 0)));  // too short for Z
  EXPECT_EQ(profile.GetXyz(MakeSignature("bXYZ"), x, y, z), icc::kMalformed);
  EXPECT_EQ(profile.GetXyz(MakeSignature("gXYZ"), x, y, z), icc::kNoSuchTag);
  float matrix[9];
  // A tag of the wrong type and an absent tag give different results, so a caller can tell them
  // apart.
  EXPECT_EQ(profile.GetLutMatrix(MakeSignature("wtpt"), matrix), icc::kWrongType);
  EXPECT_EQ(profile.GetLutMatrix(MakeSignature("A2B0"), matrix), icc::kNoSuchTag);
}

TEST_F(IccTagTypesTest, TextTags) {
  // The count 6 covers "hello" and its terminator. The tag is 11 bytes longer than the count, 17
  // in all: 8 in front, 6 of text and 3 zeros behind.
  ASSERT_EQ(profile.AddText(MakeSignature("cprt"), 6, "hello"), 0);
  EXPECT_EQ(TagBytes(profile, "cprt"),
            (Bytes{'t', 'e', 'x', 't', 0, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0, 0}));
  std::uint32_t length = 0;
  ASSERT_EQ(profile.GetTextLength(MakeSignature("cprt"), length), 0);
  // The length is what follows the first 8 bytes, 17 - 8 = 9. It counts the terminator and the
  // zeros after it, so it is the room a caller needs and not the length of the string.
  EXPECT_EQ(length, 9u);
  char text[16];
  ASSERT_EQ(profile.GetText(MakeSignature("cprt"), text, sizeof text), 0);
  EXPECT_STREQ(text, "hello");
  // A capacity of 3 leaves room for two characters, as the terminator is always written within it.
  ASSERT_EQ(profile.GetText(MakeSignature("cprt"), text, 3), 0);
  EXPECT_STREQ(text, "he");

  // A text without its terminator stops at the end of the tag.
  Put("cprt", TagData("text", {'a', 'b', 'c'}));
  // Filled with 'x' so that the terminator after "abc" must come from GetText and not from what
  // the buffer held before.
  std::memset(text, 'x', sizeof text);
  ASSERT_EQ(profile.GetText(MakeSignature("cprt"), text, sizeof text), 0);
  EXPECT_STREQ(text, "abc");

  ASSERT_EQ(profile.SetDescription(5, "abcd"), 0);
  EXPECT_EQ(profile.GetText(MakeSignature("desc"), text, sizeof text), icc::kWrongType);
  EXPECT_EQ(profile.GetTextLength(MakeSignature("desc"), length), icc::kWrongType);
  EXPECT_EQ(profile.GetTextLength(MakeSignature("none"), length), icc::kNoSuchTag);
  // The failed calls have set the length to 0; it was 9 before them.
  EXPECT_EQ(length, 0u);
}

TEST_F(IccTagTypesTest, DescriptionTags) {
  ASSERT_EQ(profile.SetDescription(5, "abcd"), 0);
  Bytes expected = TagData("desc", Bytes(28, 0));
  // The count at 8 includes the terminator. With the text at 12, the Unicode and ScriptCode parts
  // behind it stay zero.
  Put32(expected, 8, 5);
  PutText(expected, 12, "abcd");
  EXPECT_EQ(TagBytes(profile, "desc"), expected);
  EXPECT_EQ(expected.size(), 36u);
  const icc::Signature desc = MakeSignature("desc");
  std::uint32_t length = 0;
  ASSERT_EQ(profile.GetDescriptionLength(desc, length), 0);
  EXPECT_EQ(length, 5u);
  char text[8];
  ASSERT_EQ(profile.GetDescription(desc, length, text), 0);
  EXPECT_STREQ(text, "abcd");
  // The second argument is the capacity, so 3 gives two characters and a terminator.
  ASSERT_EQ(profile.GetDescription(desc, 3, text), 0);
  EXPECT_STREQ(text, "ab");

  // All three parts, by hand: ASCII "Tin" (4), Unicode "Ti" (language 0x656E), ScriptCode "T".
  Bytes full = TagData("desc");
  // The ASCII count is at 8 and its text at 12 to 15. The places of the later parts follow from
  // it: Unicode code at 16, its count at 20, three units from 24, ScriptCode code at 30, its count
  // in the one byte 32 and its text at 33. The whole tag has 35 bytes.
  Put32(full, 8, 4);
  PutText(full, 12, std::string("Tin\0", 4));
  Put32(full, 16, 0x656E);
  Put32(full, 20, 3);
  Put16(full, 24, 'T');
  Put16(full, 26, 0x00EF);
  Put16(full, 28, 0);
  Put16(full, 30, 7);
  // Lands at byte 32 because the write before it ended there, so these lines cannot change places.
  full.push_back(2);
  PutText(full, 33, std::string("T\0", 2));
  Put("dmdd", full);
  icc::DescriptionParts parts;
  ASSERT_EQ(profile.GetDescriptionParts(MakeSignature("dmdd"), parts), 0);
  EXPECT_EQ(parts.asciiCount, 4u);
  EXPECT_EQ(parts.unicodeCode, 0x656Eu);
  EXPECT_EQ(parts.unicodeCount, 3u);
  EXPECT_EQ(parts.scriptCode, 7u);
  EXPECT_EQ(parts.scriptCount, 2u);
  char ascii[8], script[8];
  std::uint16_t unicode[8];
  ASSERT_EQ(profile.GetDescriptionTexts(MakeSignature("dmdd"), ascii, sizeof ascii, unicode, 8,
                                        script, sizeof script),
            0);
  EXPECT_STREQ(ascii, "Tin");
  EXPECT_EQ(unicode[0], 'T');
  EXPECT_EQ(unicode[1], 0xEF);
  EXPECT_EQ(unicode[2], 0);
  EXPECT_STREQ(script, "T");

  // Cut after the Unicode code: the later parts are 0 and their texts empty.
  Put("dmdd", Bytes(full.begin(), full.begin() + 20));
  // A part that is cut off is not an error here: the call succeeds and reports zeros for it.
  ASSERT_EQ(profile.GetDescriptionParts(MakeSignature("dmdd"), parts), 0);
  EXPECT_EQ(parts.unicodeCode, 0x656Eu);
  EXPECT_EQ(parts.unicodeCount, 0u);
  EXPECT_EQ(parts.scriptCount, 0u);
  ASSERT_EQ(profile.GetDescriptionTexts(MakeSignature("dmdd"), ascii, sizeof ascii, unicode, 8,
                                        script, sizeof script),
            0);
  EXPECT_EQ(unicode[0], 0);
  EXPECT_STREQ(script, "");

  // Counts beyond the tag: the length is refused, the texts stop at the tag's end.
  Bytes huge = full;
  Put32(huge, 8, 0xFFFFFFF0u);
  Put("dmdd", huge);
  EXPECT_EQ(profile.GetDescriptionLength(MakeSignature("dmdd"), length), icc::kMalformed);
  ASSERT_EQ(profile.GetDescriptionParts(MakeSignature("dmdd"), parts), 0);
  // The parts return the ASCII count as it stands in the tag. The Unicode part would start 12 +
  // 0xFFFFFFF0 bytes in, far past the end, so its fields are 0.
  EXPECT_EQ(parts.asciiCount, 0xFFFFFFF0u);
  EXPECT_EQ(parts.unicodeCode, 0u);
  // Starts again from the good tag, so that the ASCII part is right and the reader gets as far as
  // the Unicode count.
  huge = full;
  Put32(huge, 20, 0x7FFFFFFF);
  Put("dmdd", huge);
  ASSERT_EQ(profile.GetDescriptionTexts(MakeSignature("dmdd"), ascii, sizeof ascii, unicode, 8,
                                        script, sizeof script),
            0);
  // Unit 3 is at 24 + 2 x 3 = 30, where the ScriptCode code 7 is stored. Unit 4 takes bytes 32 and
  // 33; for unit 5 one byte is left, which is not enough, so it is 0.
  EXPECT_EQ(unicode[3], 7);  // the rest of the tag read as Unicode, no further
  EXPECT_EQ(unicode[5], 0);
  // Two bytes cannot hold the four-byte count. That reads as a length of 0 with success, whereas a
  // count too large for the tag is refused.
  Put("dmdd", TagData("desc", {0, 0}));
  ASSERT_EQ(profile.GetDescriptionLength(MakeSignature("dmdd"), length), 0);
  EXPECT_EQ(length, 0u);

  // A failed lock gives kBadArgument here, whereas GetCurveCount answers it with kNoSuchTag.
  platform::MemoryFaults::FailLock(1);
  EXPECT_EQ(profile.GetDescriptionLength(desc, length), icc::kBadArgument);
  EXPECT_EQ(profile.GetDescriptionLength(MakeSignature("cprt"), length), icc::kNoSuchTag);
}

// An 'mft1' of 3 inputs, 2 outputs, 2 grid points; every table value distinct where it can be.
struct Lut8Data {
  float matrix[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -0.5f};
  std::uint8_t input[3 * 256];
  // Two grid points on each of 3 inputs make 2^3 = 8 nodes, with 2 output values apiece.
  std::uint8_t clut[8 * 2];
  std::uint8_t output[2 * 256];
  Lut8Data() {
    // Entry e of channel c is (c + e) mod 256, so a table read from the wrong channel is off by
    // one or more. Channel 1, entry 5 is 6.
    for (int i = 0; i < 3 * 256; ++i) input[i] = static_cast<std::uint8_t>(i / 256 + i);
    for (int i = 0; i < 16; ++i) clut[i] = static_cast<std::uint8_t>(200 + i);
    for (int i = 0; i < 2 * 256; ++i) output[i] = static_cast<std::uint8_t>(255 - i % 256);
  }
};

TEST_F(IccTagTypesTest, Lut8BuiltAndRead) {
  const Lut8Data d;
  const icc::Signature a2b0 = MakeSignature("A2B0");
  // The tables are passed as input, output, CLUT but stored as input, CLUT, output. The counts in
  // front of them are inputs, input entries, outputs, output entries and grid points.
  ASSERT_EQ(profile.AddTable(a2b0, true, d.matrix, 3, 256, 2, 256, 2, d.input, d.output, d.clut),
            0);
  const Bytes bytes = TagBytes(profile, "A2B0");
  // 48 bytes up to the end of the matrix, 3 x 256 for the input tables, 8 x 2 for the CLUT and 2 x
  // 256 for the output tables.
  ASSERT_EQ(bytes.size(), 48u + 768 + 16 + 512);
  EXPECT_EQ(Get32(bytes, 0), MakeSignature("mft1"));
  EXPECT_EQ(bytes[8], 3);
  EXPECT_EQ(bytes[9], 2);
  EXPECT_EQ(bytes[10], 2);
  EXPECT_EQ(Get32(bytes, 12), 0x00010000u);
  EXPECT_EQ(Get32(bytes, 44), 0xFFFF8000u);
  EXPECT_EQ(bytes[48 + 256 + 5], 6);               // input channel 1, entry 5
  EXPECT_EQ(bytes[48 + 768], 200);                 // first CLUT value
  EXPECT_EQ(bytes[48 + 768 + 16 + 256 + 1], 254);  // output channel 1, entry 1

  icc::Lut8Counts counts;
  ASSERT_EQ(profile.GetLutCounts(a2b0, counts), 0);
  EXPECT_EQ(counts, (icc::Lut8Counts{3, 2, 2}));
  float matrix[9];
  ASSERT_EQ(profile.GetLutMatrix(a2b0, matrix), 0);
  EXPECT_EQ(matrix[0], 1.0f);
  EXPECT_EQ(matrix[8], -0.5f);
  std::uint8_t table[256];
  ASSERT_EQ(profile.GetLutInputTable(a2b0, counts, 2, table), 0);
  EXPECT_EQ(table[0], 2);
  EXPECT_EQ(table[255], 1);  // (2 + 512 + 255) mod 256
  std::uint8_t clut[16];
  ASSERT_EQ(profile.GetLutClut(a2b0, counts, clut), 0);
  EXPECT_EQ(clut[15], 215);
  ASSERT_EQ(profile.GetLutOutputTable(a2b0, counts, 1, table), 0);
  EXPECT_EQ(table[10], 245);
  // Channels count from 0, so 3 is one past the last of three inputs; likewise 2 for the outputs.
  EXPECT_EQ(profile.GetLutInputTable(a2b0, counts, 3, table), icc::kBadArgument);
  EXPECT_EQ(profile.GetLutOutputTable(a2b0, counts, 2, table), icc::kBadArgument);
  // The counts passed in must agree with the tag: three outputs are claimed where it has two.
  EXPECT_EQ(profile.GetLutClut(a2b0, icc::Lut8Counts{3, 3, 2}, clut), icc::kBadArgument);
  icc::Lut16Counts counts16;
  // Which overload reads the tag depends on the counts' type, and the 16-bit one refuses an
  // 'mft1'.
  EXPECT_EQ(profile.GetLutCounts(a2b0, counts16), icc::kWrongType);

  // The 8-bit form has tables of exactly 256 entries and no field for another number.
  EXPECT_EQ(profile.AddTable(a2b0, true, d.matrix, 3, 4096, 2, 256, 2, d.input, d.output, d.clut),
            icc::kBadArgument);
  EXPECT_EQ(profile.AddTable(a2b0, true, d.matrix, 3, 256, 2, 256, 256, d.input, d.output, d.clut),
            icc::kBadArgument);  // grid points do not fit a byte
  EXPECT_EQ(profile.AddTable(a2b0, true, d.matrix, 3, 256, 2, 256, 2, nullptr, d.output, d.clut),
            icc::kBadArgument);
}

TEST_F(IccTagTypesTest, Lut16BuiltAndRead) {
  const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::uint16_t input[2 * 2] = {0, 65535, 0x1234, 0xFEDC};
  const std::uint16_t clut[4 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xABCD};
  const std::uint16_t output[3 * 4] = {0, 100, 200, 300, 1, 2, 3, 4, 9, 8, 7, 0x8001};
  const icc::Signature b2a0 = MakeSignature("B2A0");
  // 2 inputs of 2 entries, 3 outputs of 4 entries, 2 grid points.
  ASSERT_EQ(profile.AddTable(b2a0, false, matrix, 2, 2, 3, 4, 2, input, output, clut), 0);
  const Bytes bytes = TagBytes(profile, "B2A0");
  // 52 bytes up to the two entry counts at 48 and 50, then 2 x 2, 4 x 3 and 3 x 4 values of two
  // bytes. The CLUT therefore starts at 60 and the output tables at 84.
  ASSERT_EQ(bytes.size(), 52u + 8 + 24 + 24);
  EXPECT_EQ(Get32(bytes, 0), MakeSignature("mft2"));
  EXPECT_EQ(Get16(bytes, 48), 2u);
  EXPECT_EQ(Get16(bytes, 50), 4u);
  EXPECT_EQ(Get16(bytes, 54), 65535u);
  EXPECT_EQ(Get16(bytes, 56), 0x1234u);
  EXPECT_EQ(Get16(bytes, 60 + 22), 0xABCDu);
  EXPECT_EQ(Get16(bytes, 84 + 22), 0x8001u);

  icc::Lut16Counts counts;
  ASSERT_EQ(profile.GetLutCounts(b2a0, counts), 0);
  // The order is inputs, outputs, grid points, input entries, output entries.
  EXPECT_EQ(counts, (icc::Lut16Counts{2, 3, 2, 2, 4}));
  std::uint16_t values[12];
  ASSERT_EQ(profile.GetLutInputTable(b2a0, counts, 1, values), 0);
  EXPECT_EQ(values[0], 0x1234);
  EXPECT_EQ(values[1], 0xFEDC);
  ASSERT_EQ(profile.GetLutClut(b2a0, counts, values), 0);
  EXPECT_EQ(std::vector<std::uint16_t>(values, values + 12),
            std::vector<std::uint16_t>(clut, clut + 12));
  ASSERT_EQ(profile.GetLutOutputTable(b2a0, counts, 2, values), 0);
  EXPECT_EQ(values[3], 0x8001);
  EXPECT_EQ(profile.GetLutOutputTable(b2a0, counts, 3, values), icc::kBadArgument);
  float read[9];
  ASSERT_EQ(profile.GetLutMatrix(b2a0, read), 0);
  EXPECT_EQ(read[4], 1.0f);
  // 70000 entries do not fit the 16-bit field for their number.
  EXPECT_EQ(profile.AddTable(b2a0, false, matrix, 2, 70000, 3, 4, 2, input, output, clut),
            icc::kBadArgument);
}

TEST_F(IccTagTypesTest, LutDimensionsThatDoNotFitTheTag) {
  struct Case {
    const char* what;
    std::string type;
    std::uint8_t inputs, outputs, grid;
    std::uint32_t inputEntries, outputEntries;
    std::size_t size;
  };
  // The first tag has room for its input and output tables, 15 x 256 + 3 x 256 bytes, and nothing
  // for the CLUT, so a CLUT size that wrapped round to something small could pass. The two that
  // are one byte short fix the limit exactly: 48 + 256 + 2 + 256 = 562 bytes are needed and 561
  // are there.
  const Case cases[] = {
      {"mft1 CLUT of 255^15 x 3 values overflows", "mft1", 15, 3, 255, 0, 0, 48 + 15 * 256 + 768},
      {"mft1 one byte short", "mft1", 1, 1, 2, 0, 0, 48 + 256 + 2 + 256 - 1},
      {"mft1 shorter than its matrix", "mft1", 0, 0, 0, 0, 0, 40},
      {"mft2 entries far beyond the tag", "mft2", 3, 3, 2, 65535, 65535, 52 + 100},
      {"mft2 CLUT of 255^255 values", "mft2", 255, 255, 255, 2, 2, 4096},
      {"mft2 one byte short", "mft2", 1, 1, 2, 2, 2, 52 + 4 + 4 + 4 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // TagData puts 8 bytes in front, so the rest is that much shorter and the tag gets exactly
    // c.size bytes.
    Bytes data = TagData(c.type, Bytes(c.size - 8, 0));
    if (c.size > 10) {
      data[8] = c.inputs;
      data[9] = c.outputs;
      data[10] = c.grid;
    }
    if (c.type == "mft2") {
      Put16(data, 48, c.inputEntries);
      Put16(data, 50, c.outputEntries);
    }
    Put("A2B0", data);
    const icc::Signature a2b0 = MakeSignature("A2B0");
    if (c.type == "mft1") {
      // The counts repeat what the tag claims, so the readers cannot refuse them as a mismatch and
      // must find that the tables do not fit.
      icc::Lut8Counts counts{c.inputs, c.outputs, c.grid};
      std::uint8_t table[256];
      EXPECT_EQ(profile.GetLutCounts(a2b0, counts), icc::kMalformed);
      EXPECT_EQ(profile.GetLutInputTable(a2b0, counts, 0, table), icc::kMalformed);
      EXPECT_EQ(profile.GetLutClut(a2b0, counts, table), icc::kMalformed);
      EXPECT_EQ(profile.GetLutOutputTable(a2b0, counts, 0, table), icc::kMalformed);
    } else {
      icc::Lut16Counts counts{c.inputs, c.outputs, c.grid, c.inputEntries, c.outputEntries};
      std::uint16_t table[256];
      EXPECT_EQ(profile.GetLutCounts(a2b0, counts), icc::kMalformed);
      EXPECT_EQ(profile.GetLutInputTable(a2b0, counts, 0, table), icc::kMalformed);
      EXPECT_EQ(profile.GetLutClut(a2b0, counts, table), icc::kMalformed);
      EXPECT_EQ(profile.GetLutOutputTable(a2b0, counts, 0, table), icc::kMalformed);
    }
  }
}

TEST_F(IccTagTypesTest, BuildersReportAFullDirectoryAndNoMemory) {
  for (int i = 0; i < 40; ++i) ASSERT_EQ(profile.AddXyz(0x41000000u + i, 0, 0, 0), 0);
  EXPECT_EQ(profile.AddText(MakeSignature("cprt"), 2, "x"), icc::kDirectoryFull);
  EXPECT_EQ(profile.SetDescription(2, "x"), icc::kDirectoryFull);
  EXPECT_EQ(profile.AddXyz(0x41000000u, 1, 1, 1), 0);  // replacing needs no free place
  // The replaced tag was removed from index 0 and appended at the end, which is why the next
  // signature is found at 0 below.
  EXPECT_EQ(profile.FindTag(0x41000000u), 39);
  platform::MemoryFaults::FailAllocation(1);
  EXPECT_EQ(profile.AddXyz(0x41000001u, 1, 1, 1), icc::kNoMemory);
  // Still at index 0: a replacement that had gone through would have moved it to 39.
  EXPECT_EQ(profile.FindTag(0x41000001u), 0);
  // The directory is still full, so this result also shows that the count is checked before a free
  // place is looked for.
  EXPECT_EQ(profile.SetDescription(0xFFFFFFF0u, "x"), icc::kBadArgument);
}

}  // namespace
