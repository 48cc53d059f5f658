/*
 * Checks a profile's header and tag directory, both as bytes in a file and as values from the
 * getters. A test typically builds a byte image, reads it into an IccProfile, or fills the profile
 * by calls, and then compares the written image with offsets worked out by hand. The layout is a
 * 128-byte header, a four-byte tag count at 128 and 12 bytes per tag (signature, offset, size),
 * all big-endian, then the tag data. Memory failures are armed, and answers to questions queued,
 * before the call that is to meet them.
 */
#include "icc/IccProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IccTestSupport.h"
#include "platform/MemoryBlock.h"
#include "platform/RecordingFrontEnd.h"

namespace {

using icc::IccProfile;
using icc::MakeSignature;
using namespace icctest;

class IccProfileTest : public ::testing::Test {
 protected:
  // The fault settings are reached through static calls and outlast a test, so they are cleared on
  // both sides: a failure armed but not used up would otherwise hit the next test.
  void SetUp() override { platform::MemoryFaults::Reset(); }
  void TearDown() override { platform::MemoryFaults::Reset(); }

  // Must be declared before `scoped`, which is built from it and, by reverse order of destruction,
  // goes first.
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped{frontEnd};
};

TEST_F(IccProfileTest, InitHeaderOfEachKindAndWriteWithoutTags) {
  struct Case {
    int kind;
    const char* deviceClass;
    const char* colourSpace;
    const char* connectionSpace;
  };
  for (const Case& c : {Case{1, "scnr", "RGB ", "Lab "}, Case{2, "mntr", "RGB ", "XYZ "},
                        Case{3, "prtr", "CMYK", "Lab "}}) {
    SCOPED_TRACE(c.kind);
    IccProfile profile;
    profile.InitHeader(c.kind);
    const Bytes bytes = WrittenBytes(profile);
    // 128 bytes of header and four of tag count; without entries or data the file ends there.
    ASSERT_EQ(bytes.size(), 132u);
    EXPECT_EQ(Get32(bytes, 0), 132u);
    EXPECT_EQ(Get32(bytes, 8), 0x02000000u);
    EXPECT_EQ(Get32(bytes, 12), MakeSignature(c.deviceClass));
    EXPECT_EQ(Get32(bytes, 16), MakeSignature(c.colourSpace));
    EXPECT_EQ(Get32(bytes, 20), MakeSignature(c.connectionSpace));
    EXPECT_EQ(Get32(bytes, 36), MakeSignature("acsp"));
    EXPECT_EQ(Get32(bytes, 44), 0u);
    // D50 as s15Fixed16: round(0.9642 x 65536) = 0xF6D6, round(0.8249 x 65536) = 0xD32D.
    EXPECT_EQ(Bytes(bytes.begin() + 68, bytes.begin() + 80),
              (Bytes{0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D}));
    // What follows the illuminant up to the tag count, 128 - 80 = 48 bytes, is zero.
    EXPECT_EQ(Bytes(bytes.begin() + 80, bytes.end() - 4), Bytes(48, 0));
    EXPECT_EQ(Get32(bytes, 128), 0u);
    EXPECT_FALSE(profile.Modified());
    EXPECT_EQ(profile.GetVersionText(), "2.0");
    EXPECT_GE(profile.Header().creationDate.year, 2020);
  }
  // Another kind leaves class and spaces as they were.
  IccProfile profile;
  profile.InitHeader(3);
  profile.InitHeader(7);
  EXPECT_EQ(profile.GetDeviceClass(), MakeSignature("prtr"));
  EXPECT_EQ(profile.GetDataColourSpace(), MakeSignature("CMYK"));
}

// The texts keep a signature's trailing space, as in "RGB ", but drop trailing zero bytes, as in
// "M1".
TEST_F(IccProfileTest, HeaderFieldsReadAndShownAsText) {
  IccProfile profile;
  ASSERT_EQ(ReadProfile(PackedProfile({}), profile), 0);
  EXPECT_EQ(profile.GetProfileSizeText(), "132");
  EXPECT_EQ(profile.GetVersionText(), "2.10");
  EXPECT_EQ(profile.GetCreationDateText(), "1998.12.14,  00:30:54");
  EXPECT_EQ(profile.GetCmmTypeText(), "lcms");
  EXPECT_EQ(profile.GetDeviceClassText(), "mntr");
  EXPECT_EQ(profile.GetDataColourSpaceText(), "RGB ");
  EXPECT_EQ(profile.GetConnectionSpaceText(), "XYZ ");
  EXPECT_EQ(profile.GetFileSignatureText(), "acsp");
  EXPECT_EQ(profile.GetPrimaryPlatformText(), "MSFT");
  EXPECT_EQ(profile.GetDeviceManufacturerText(), "TNTR");
  EXPECT_EQ(profile.GetDeviceModelText(), "M1");  // stored M, 1, 0, 0
  EXPECT_EQ(profile.GetFlagsText(), "3");
  // 0xF6D6 / 65536 = 0.96420, 0xD32D / 65536 = 0.82491.
  EXPECT_EQ(profile.GetIlluminantText(), "   0.9642     1.0000     0.8249");
  EXPECT_EQ(profile.GetDeviceClass(), MakeSignature("mntr"));
  EXPECT_EQ(profile.GetRenderingIntent(), 1u);
  // The header holds 64 bits of attributes; GetDeviceAttributes returns the low word, 2, and drops
  // 0x12345678.
  EXPECT_EQ(profile.Header().deviceAttributes, 0x1234567800000002u);
  EXPECT_EQ(profile.GetDeviceAttributes(), 2u);
  EXPECT_EQ(profile.GetTagCount(), 0u);

  icc::IccHeader header = profile.Header();
  // The second version byte is shown in hexadecimal without a leading zero: 0x30 gives 4.30 and
  // 0x01 gives 2.1. The first is shown in decimal, so 10 stays 10.
  const std::uint8_t versions[][2] = {{2, 0x00}, {4, 0x30}, {2, 0x01}, {10, 0x42}};
  const char* const texts[] = {"2.0", "4.30", "2.1", "10.42"};
  for (int i = 0; i < 4; ++i) {
    header.version[0] = versions[i][0];
    header.version[1] = versions[i][1];
    profile.CopyHeader(header);
    EXPECT_EQ(profile.GetVersionText(), texts[i]);
  }
  // Flags of 0 give an empty text, not "0". In the date, month and day are unpadded while the
  // parts of the time have two digits.
  header.flags = 0;
  header.creationDate = {2026, 1, 2, 13, 4, 5};
  profile.CopyHeader(header);
  EXPECT_EQ(profile.GetFlagsText(), "");
  EXPECT_EQ(profile.GetCreationDateText(), "2026.1.2,  13:04:05");
}

// Starts from a read profile, so that the setters have old values to replace: the manufacturer
// TNTR must become four zero bytes, and the high attribute word 0x12345678 must go.
TEST_F(IccProfileTest, SettersWriteTheFileFields) {
  IccProfile profile;
  ASSERT_EQ(ReadProfile(PackedProfile({}), profile), 0);
  profile.SetCmmType("AB");
  profile.SetPrimaryPlatform("APPLE");  // only four characters fit
  profile.SetDeviceManufacturer("");
  profile.SetDeviceModel("m 7x");
  profile.SetRenderingIntent(3);
  profile.SetDeviceAttributes(1);
  profile.SetHeaderIlluminant(-0.5f, 1.0f, 0.8249f);
  const Bytes bytes = WrittenBytes(profile);
  ASSERT_EQ(bytes.size(), 132u);
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 8), (Bytes{'A', 'B', 0, 0}));
  EXPECT_EQ(Get32(bytes, 40), MakeSignature("APPL"));
  EXPECT_EQ(Get32(bytes, 48), 0u);
  EXPECT_EQ(Get32(bytes, 52), MakeSignature("m 7x"));
  EXPECT_EQ(Get32(bytes, 56), 0u);  // the high word of the attributes is cleared
  EXPECT_EQ(Get32(bytes, 60), 1u);
  EXPECT_EQ(Get32(bytes, 64), 3u);
  // -0.5 x 65536 = -32768, which is 0xFFFF8000 in two's complement.
  EXPECT_EQ(Get32(bytes, 68), 0xFFFF8000u);
  EXPECT_EQ(Get32(bytes, 72), 0x00010000u);
  EXPECT_EQ(Get32(bytes, 76), 0x0000D32Du);  // 0.8249 x 65536 = 54060.6
  EXPECT_EQ(profile.GetCmmTypeText(), "AB");
  float x, y, z;
  // -0.5 and 1 are whole multiples of 1/65536 and come back exactly, so they can be compared for
  // equality; 0.8249 comes back rounded and is left out.
  profile.GetHeaderIlluminant(x, y, z);
  EXPECT_EQ(x, -0.5f);
  EXPECT_EQ(y, 1.0f);
}

// One profile goes through the whole sequence, so a step depends on the order and sizes the steps
// before it left.
TEST_F(IccProfileTest, DirectoryOperationsAndTheirResults) {
  IccProfile profile;
  profile.InitHeader(2);
  EXPECT_EQ(profile.AppendTag(MakeSignature("aaaa"), 10, Block(Bytes(10, 1))), 0);
  EXPECT_EQ(profile.AppendTag(MakeSignature("bbbb"), 20, Block(Bytes(20, 2))), 0);
  EXPECT_TRUE(profile.Modified());
  // A tag of size 10 occupies 12 bytes: the next starts 12 bytes later.
  EXPECT_EQ(profile.GetTagEntryAt(0)->offset, 132u + 24);
  EXPECT_EQ(profile.GetTagEntryAt(1)->offset, 132u + 24 + 12);
  EXPECT_EQ(profile.Header().profileSize, 132u + 24 + 12 + 20);

  // The order goes from aaaa bbbb to aaaa cccc bbbb; dddd then lands at the end, as index 9 lies
  // beyond it, and eeee in front.
  EXPECT_EQ(profile.InsertTag(1, MakeSignature("cccc"), 4, Block({'t', 'y', 'p', 'e'})), 0);
  EXPECT_EQ(profile.InsertTag(9, MakeSignature("dddd"), 0, Block({})), 0);   // beyond: appends
  EXPECT_EQ(profile.AppendTag(MakeSignature("eeee"), 1, Block({9}), 0), 0);  // inserts at 0
  const char* const order[] = {"eeee", "aaaa", "cccc", "bbbb", "dddd"};
  ASSERT_EQ(profile.GetTagCount(), 5u);
  // A new tag moves the data of the others, since the directory grows by 12 bytes and the data
  // follow its order. The offsets here are 192, 196, 208, 212 and 232; the empty tag takes no
  // room.
  std::uint32_t offset = 132 + 5 * 12;
  const std::uint32_t sizes[] = {1, 10, 4, 20, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(profile.GetTagSignatureText(i), order[i]);
    EXPECT_EQ(profile.GetTagSizeText(i), std::to_string(sizes[i]));
    EXPECT_EQ(profile.GetTagEntryAt(i)->offset, offset);
    EXPECT_EQ(profile.FindTag(MakeSignature(order[i])), i);
    offset += (sizes[i] + 3) / 4 * 4;
  }
  // A tag's type is the first four bytes of its data. The empty tag and index 5, one past the
  // last, both give 0xFFFFFFFF.
  EXPECT_EQ(profile.GetTagTypeAt(2), MakeSignature("type"));
  EXPECT_EQ(profile.GetTagTypeAt(4), 0xFFFFFFFFu);  // no type in an empty tag
  EXPECT_EQ(profile.GetTagTypeAt(5), 0xFFFFFFFFu);
  EXPECT_EQ(profile.GetTagSignatureAt(-1), 0xFFFFFFFFu);
  EXPECT_EQ(profile.GetTagSignatureAt(5), 0xFFFFFFFFu);
  EXPECT_EQ(profile.GetTagSignatureAt(3), MakeSignature("bbbb"));
  EXPECT_EQ(profile.GetTagSignatureText(5), "");
  EXPECT_EQ(profile.GetTagBlockAt(5), nullptr);
  EXPECT_EQ(profile.FindTag(MakeSignature("zzzz")), icc::kNoSuchTag);
  EXPECT_EQ(profile.HasTag(MakeSignature("aaaa")), 1);
  EXPECT_EQ(profile.HasTag(MakeSignature("zzzz")), 0);

  // A refused block stays with the caller.
  platform::MemoryBlock kept = Block(Bytes(8, 7));
  // std::move merely permits the block to be taken. A refused call must return before taking it,
  // which is why the same block can be offered twice and then go to SetTag.
  EXPECT_EQ(profile.AppendTag(MakeSignature("aaaa"), 8, std::move(kept)), icc::kTagPresent);
  EXPECT_EQ(profile.InsertTag(0, MakeSignature("bbbb"), 8, std::move(kept)), icc::kTagPresent);
  EXPECT_TRUE(kept);

  // Replacing keeps index 1 but shrinks the tag from 10 bytes to 8, which enters the offsets
  // checked after the removal.
  EXPECT_EQ(profile.SetTag(MakeSignature("aaaa"), std::move(kept), 8), 0);  // in place
  EXPECT_FALSE(kept);
  EXPECT_EQ(profile.FindTag(MakeSignature("aaaa")), 1);
  EXPECT_EQ(TagBytes(profile, "aaaa"), Bytes(8, 7));
  EXPECT_EQ(profile.SetTag(MakeSignature("ffff"), Block({1, 2}), 2), 0);  // appended
  EXPECT_EQ(profile.FindTag(MakeSignature("ffff")), 5);

  // Removing an unknown signature answers kDirectoryFull, unlike FindTag, which answers
  // kNoSuchTag.
  EXPECT_EQ(profile.RemoveTag(MakeSignature("zzzz")), icc::kDirectoryFull);
  EXPECT_EQ(profile.RemoveTag(MakeSignature("cccc")), 0);
  EXPECT_EQ(profile.GetTagCount(), 5u);
  EXPECT_EQ(profile.GetTagSignatureText(2), "bbbb");
  EXPECT_EQ(profile.GetTagEntryAt(0)->offset, 132u + 60);
  // bbbb now follows eeee, padded to 4 bytes, and aaaa with its 8.
  EXPECT_EQ(profile.GetTagEntryAt(2)->offset, 132u + 60 + 4 + 8);

  std::uint32_t size = 0;
  ASSERT_NE(profile.GetTagBlock(MakeSignature("bbbb"), &size), nullptr);
  EXPECT_EQ(size, 20u);
  EXPECT_EQ(profile.GetTagBlock(MakeSignature("cccc"), &size), nullptr);
}

TEST_F(IccProfileTest, DirectoryHoldsFortyTags) {
  IccProfile profile;
  for (int i = 0; i < 40; ++i) {
    // The signatures must differ, or the second append would be refused as already present.
    ASSERT_EQ(profile.AppendTag(0x74000000u + i, 4, Block({1, 2, 3, 4})), 0);
  }
  // With 40 entries taken, a new signature is refused by all three calls, and the size below shows
  // that nothing was added: 132 + 480 + 160 = 772.
  EXPECT_EQ(profile.AppendTag(MakeSignature("full"), 4, Block({})), icc::kDirectoryFull);
  EXPECT_EQ(profile.InsertTag(0, MakeSignature("full"), 4, Block({})), icc::kDirectoryFull);
  EXPECT_EQ(profile.SetTag(MakeSignature("full"), Block({}), 4), icc::kDirectoryFull);
  EXPECT_EQ(profile.Header().profileSize, 132u + 40 * 12 + 40 * 4);
}

TEST_F(IccProfileTest, PackedProfileWritesBackWithRecomputedOffsetsAndPadding) {
  const std::vector<RawTag> tags = {{"desc", TagData("desc", Bytes(5, 'd'))},  // 13 bytes
                                    {"wtpt", TagData("XYZ ", Bytes(12, 0x33))},
                                    {"cprt", TagData("text", {'h', 'i', 0})},  // 11 bytes
                                    {"rTRC", TagData("curv", {0, 0, 0, 1, 1, 0})}};
  // PackedProfile sets the tags end to end without padding, at 180, 193, 213 and 224, which is not
  // how Write lays them out.
  const Bytes original = PackedProfile(tags);
  IccProfile profile;
  ASSERT_EQ(ReadProfile(original, profile), 0);
  ASSERT_EQ(profile.GetTagCount(), 4u);
  // Read keeps the file's offsets.
  EXPECT_EQ(profile.GetTagEntryAt(1)->offset, 132u + 48 + 13);

  // The expected file: the same header and data, each tag padded with zeros to 4 bytes.
  Bytes expected(original.begin(), original.begin() + 132 + 48);
  // Worked through, the offsets become 180, 196, 216 and 228, and the file ends at 244. The sizes
  // in the directory keep their unpadded values 13, 20, 11 and 14.
  std::uint32_t offset = 132 + 48;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    // Entry i starts at 132 + 12 i with its signature; the offset is four bytes further on, the
    // size eight.
    Put32(expected, 136 + 12 * i, offset);
    Bytes data = tags[i].data;
    data.resize((data.size() + 3) / 4 * 4, 0);
    expected.insert(expected.end(), data.begin(), data.end());
    offset += static_cast<std::uint32_t>(data.size());
  }
  Put32(expected, 0, offset);
  EXPECT_EQ(WrittenBytes(profile), expected);

  // A profile that is already padded comes back byte for byte.
  IccProfile again;
  ASSERT_EQ(ReadProfile(expected, again, "padded.icc"), 0);
  EXPECT_EQ(WrittenBytes(again, "padded-out.icc"), expected);
}

// A shared tag is stored once, at its twin's offset, while its bytes are its twin's; replaced,
// it gets bytes of its own. Tags read from a file are written each on its own.
TEST_F(IccProfileTest, SharedTagsAreStoredOnceWhileTheyMatch) {
  IccProfile profile;
  profile.InitHeader(3);
  ASSERT_EQ(profile.AddText(MakeSignature("A2B0"), 3, "ab"), 0);  // 'text', 3 + 11 = 14 bytes
  // Sharing needs a twin that exists, else -101, and a signature not yet in the directory, else
  // -104.
  EXPECT_EQ(profile.ShareTag(MakeSignature("A2B1"), MakeSignature("xxxx")), -101);
  ASSERT_EQ(profile.ShareTag(MakeSignature("A2B1"), MakeSignature("A2B0")), 0);
  ASSERT_EQ(profile.ShareTag(MakeSignature("A2B2"), MakeSignature("A2B0")), 0);
  EXPECT_EQ(profile.ShareTag(MakeSignature("A2B1"), MakeSignature("A2B0")), -104);
  ASSERT_EQ(profile.AddText(MakeSignature("cprt"), 2, "c"), 0);  // 13 bytes
  Bytes bytes = WrittenBytes(profile);
  // Directory 132 + 4 x 12 = 180; A2B0 at 180 (14 bytes, padded 16), cprt at 196, end 212.
  ASSERT_EQ(bytes.size(), 212u);
  EXPECT_EQ(Get32(bytes, 0), 212u);
  // The sharers keep entries of their own, with equal offset and size; the 14 bytes behind them
  // are stored once.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Get32(bytes, 136 + 12 * i), 180u) << i;
    EXPECT_EQ(Get32(bytes, 140 + 12 * i), 14u) << i;
  }
  EXPECT_EQ(Get32(bytes, 136 + 36), 196u);
  EXPECT_EQ(Bytes(bytes.begin() + 188, bytes.begin() + 191), (Bytes{'a', 'b', 0}));

  // Read back, each tag is its own and is written so.
  IccProfile read;
  ASSERT_EQ(ReadProfile(bytes, read, "shared.icc"), 0);
  // Four separate tags now, of 14 or 13 bytes padded to 16, so the file grows from 212 to 244
  // bytes.
  EXPECT_EQ(WrittenBytes(read, "unshared.icc").size(), 180u + 4 * 16);

  // A2B1 replaced: A2B0 and A2B2 still share, A2B1 follows them.
  ASSERT_EQ(profile.AddText(MakeSignature("A2B1"), 3, "xy"), 0);
  bytes = WrittenBytes(profile, "replaced.icc");
  // A2B0 at 180 also serves A2B2, cprt follows at 196 and the new A2B1 at 212, which ends at 228.
  ASSERT_EQ(bytes.size(), 228u);
  std::vector<std::uint32_t> offsets;
  for (int i = 0; i < 4; ++i) offsets.push_back(Get32(bytes, 136 + 12 * i));
  // The builders replace a tag by removing it and appending the new one.
  EXPECT_EQ(offsets, (std::vector<std::uint32_t>{180, 180, 196, 212}));
}

TEST_F(IccProfileTest, TooManyTagsAskedAndAnswered) {
  std::vector<RawTag> tags;
  for (int i = 0; i < 45; ++i) {
    // The signatures run from t10x to t54x, so t49x at index 39 is the last that fits and t50x the
    // first left out.
    tags.push_back(
        {"t" + std::to_string(10 + i) + "x", TagData("text", {static_cast<std::uint8_t>(i)})});
  }
  const Bytes bytes = PackedProfile(tags);

  frontEnd.answers = {platform::Answer::kYes};
  IccProfile profile;
  ASSERT_EQ(ReadProfile(bytes, profile), 0);
  ASSERT_EQ(frontEnd.messages.size(), 1u);
  const platform::Message& question = frontEnd.messages[0];
  EXPECT_EQ(question.id, 2129);
  EXPECT_EQ(question.icon, platform::Icon::kQuestion);
  EXPECT_EQ(question.buttons, platform::Buttons::kYesNo);
  EXPECT_NE(question.text.find("There are too many tags in the profile. Do you want to continue?"),
            std::string::npos);
  EXPECT_NE(question.text.find("Maximum Tags Allowed: 40"), std::string::npos);
  EXPECT_NE(question.text.find("Tags in This Profile: 45"), std::string::npos);
  EXPECT_NE(question.text.find("If you choose Continue, you will get a truncated profile."),
            std::string::npos);
  EXPECT_EQ(profile.GetTagCount(), 40u);
  EXPECT_EQ(profile.GetTagSignatureText(39), "t49x");
  EXPECT_EQ(TagBytes(profile, "t49x"), tags[39].data);
  EXPECT_EQ(profile.FindTag(MakeSignature("t50x")), icc::kNoSuchTag);

  // Declining returns an error and also empties the profile of the 40 tags that the earlier read
  // put there.
  frontEnd.answers = {platform::Answer::kNo};
  EXPECT_EQ(ReadProfile(bytes, profile), icc::kDirectoryFull);
  EXPECT_EQ(profile.GetTagCount(), 0u);
  EXPECT_EQ(profile.GetTagBlockAt(0), nullptr);
  EXPECT_EQ(frontEnd.unexpected, 0);
}

TEST_F(IccProfileTest, MalformedFilesGiveResultsNotReadsOutside) {
  // The directory ends at 156, wtpt fills 156 to 175 and cprt 176 to 185, so the file has 186
  // bytes.
  const Bytes good =
      PackedProfile({{"wtpt", TagData("XYZ ", Bytes(12, 1))}, {"cprt", TagData("text", {'a', 0})}});
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int result;
  };
  // Size 11 for cprt ends at 176 + 11 = 187, one past the file. In the last case 0xFFFFFFFF + 20
  // is 19 in 32 bits, so an end found by plain 32-bit addition would seem to lie inside.
  const Case cases[] = {
      {"offset beyond the end", 136 + 12, 0x7FFFFFF0u, icc::kMalformed},
      {"size beyond the end", 140 + 12, 0xFFFFFFF0u, icc::kMalformed},
      {"size one byte too large", 140 + 12, 11, icc::kMalformed},
      {"offset and size wrap around", 136, 0xFFFFFFFFu, icc::kMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = good;
    Put32(bytes, c.at, c.value);
    IccProfile profile;
    EXPECT_EQ(ReadProfile(bytes, profile), c.result);
    // The profile ends up empty even where the first entry was good.
    EXPECT_EQ(profile.GetTagCount(), 0u);
    EXPECT_EQ(profile.GetTagBlockAt(0), nullptr);
  }

  // A count of 0xFFFFFFFF: asked, then 40 entries are read. Past the two real ones they are
  // tag data whose offsets lie outside the file...
  Bytes bytes = good;
  Put32(bytes, 128, 0xFFFFFFFFu);
  // One answer for each of the three reads that ask: the changed file, the one without tags, and
  // that one again.
  frontEnd.answers = {platform::Answer::kYes, platform::Answer::kYes, platform::Answer::kNo};
  IccProfile profile;
  EXPECT_EQ(ReadProfile(bytes, profile), icc::kMalformed);
  EXPECT_NE(frontEnd.messages.at(0).text.find("Tags in This Profile: 4294967295"),
            std::string::npos);
  EXPECT_EQ(profile.GetTagCount(), 0u);
  // ...and past the end of a file without tags they are empty.
  Bytes empty = PackedProfile({});
  Put32(empty, 128, 0xFFFFFFFFu);
  ASSERT_EQ(ReadProfile(empty, profile), 0);
  // Forty entries of zeros are accepted although their signatures coincide: reading does not
  // refuse duplicates as AppendTag does.
  EXPECT_EQ(profile.GetTagCount(), 40u);
  EXPECT_EQ(profile.GetTagSizeText(39), "0");
  EXPECT_EQ(profile.GetTagTypeAt(39), 0xFFFFFFFFu);
  EXPECT_EQ(ReadProfile(empty, profile), icc::kDirectoryFull);
  EXPECT_EQ(frontEnd.unexpected, 0);

  // A file that ends inside the header leaves the rest of the header zero and has no tags.
  IccProfile shortProfile;
  // 40 bytes just include the file signature at 36 to 39; the platform at 40 and the tag count at
  // 128 are cut off.
  ASSERT_EQ(ReadProfile(Bytes(good.begin(), good.begin() + 40), shortProfile), 0);
  EXPECT_EQ(shortProfile.GetTagCount(), 0u);
  EXPECT_EQ(shortProfile.GetFileSignatureText(), "acsp");
  EXPECT_EQ(shortProfile.GetPrimaryPlatformText(), "");
}

// Tags that share their bytes each get a block; together the blocks may hold at most four
// copies of the file. Forty tags over the whole file would hold forty.
TEST_F(IccProfileTest, MemoryIsBoundedByTheFileSize) {
  // An entry by itself stays within the file, so the sum decides: 4 x 4096 = 16384 is exactly four
  // copies and passes, 5 x 4096 = 20480 does not.
  for (const std::uint32_t tags : {4u, 5u, 40u}) {
    SCOPED_TRACE(tags);
    const std::uint32_t size = 4096;
    Bytes bytes(size, 0);
    Put32(bytes, 0, size);
    Put32(bytes, 36, 0x61637370u);  // "acsp"
    Put32(bytes, 128, tags);
    for (std::uint32_t i = 0; i < tags; ++i) {
      Put32(bytes, 132 + 12 * i, 0x74000000u + i);  // 't', then the index
      Put32(bytes, 136 + 12 * i, 0);
      Put32(bytes, 140 + 12 * i, size);
    }
    IccProfile profile;
    EXPECT_EQ(ReadProfile(bytes, profile), tags <= 4 ? icc::kOk : icc::kMalformed);
    EXPECT_EQ(profile.GetTagCount(), tags <= 4 ? tags : 0u);
  }
}

TEST_F(IccProfileTest, NoMemoryWhileReadingOrWriting) {
  const Bytes bytes = PackedProfile({{"aaaa", TagData("text", {1})},
                                     {"bbbb", TagData("text", {2})},
                                     {"cccc", TagData("text", {3})}});
  IccProfile profile;
  // The second allocation fails rather than the first, so a read already under way must give up
  // what it has and leave no tags.
  platform::MemoryFaults::FailAllocation(2);
  EXPECT_EQ(ReadProfile(bytes, profile), icc::kNoMemory);
  EXPECT_EQ(profile.GetTagCount(), 0u);
  EXPECT_EQ(profile.GetTagBlockAt(0), nullptr);
  platform::MemoryFaults::FailLock(3);
  EXPECT_EQ(ReadProfile(bytes, profile), icc::kNoMemory);
  EXPECT_EQ(profile.GetTagCount(), 0u);

  platform::MemoryFaults::Reset();
  ASSERT_EQ(ReadProfile(bytes, profile), 0);
  // A fault fires once: the first call finds no type, the same call repeated finds it.
  platform::MemoryFaults::FailLock(1);
  EXPECT_EQ(profile.GetTagTypeAt(0), 0xFFFFFFFFu);
  EXPECT_EQ(profile.GetTagTypeAt(0), MakeSignature("text"));
  // The count starts at the arming, so the second lock from here on fails, and Write must report
  // it.
  platform::MemoryFaults::FailLock(2);
  const std::string path = TempPath("nolock.icc");
  platform::File file;
  ASSERT_TRUE(file.Open(path, platform::File::Mode::kCreate));
  EXPECT_EQ(profile.Write(file), icc::kNoMemory);
}

}  // namespace
