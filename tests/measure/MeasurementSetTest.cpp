// The in-memory operations of a measurement set: storage, values, copies, fields by name, and
// every lack-of-memory path.

#include "measure/MeasurementSet.h"

#include <gtest/gtest.h>

#include "It8TestSupport.h"
#include "platform/MemoryBlock.h"

namespace measure_test {
namespace {

using measure::MeasurementSet;

const float* Floats(platform::MemoryBlock& block) {
  return static_cast<const float*>(block.Lock());
}

// Two sets of three fields: value of (s, f) = 10 s + f + 0.5.
void Fill(MeasurementSet& set) {
  // Each value is at least 0.5, so a zero found in a copy is the closing one and not data. All of
  // them are exact floats, so the tests can compare with EXPECT_EQ.
  ASSERT_TRUE(set.Allocate(2, 3));
  for (int s = 0; s < 2; ++s) {
    for (int f = 0; f < 3; ++f) ASSERT_TRUE(set.SetValue(s, f, 10.0f * s + f + 0.5f));
  }
}

TEST_F(It8Test, NewSetIsEmpty) {
  MeasurementSet set;
  EXPECT_EQ(set.GetSetCount(), 0);
  EXPECT_EQ(set.GetFieldCount(), 0);
  EXPECT_FALSE(set.GetType().has_value());
  EXPECT_EQ(set.originator + set.descriptor + set.created + set.prodDate + set.serial +
                set.manufacturer + set.illuminant + set.observer,
            "");
  // Index 0 is already out of range in an empty set, and GetValue answers that with 0.
  EXPECT_EQ(set.GetValue(0, 0), 0.0f);
  EXPECT_FALSE(set.GetAllValues());
}

TEST_F(It8Test, AllocateGivesZeroedStorageAndIndexesAreChecked) {
  MeasurementSet set;
  // Negative counts are refused silently, unlike a lack of memory, which shows message 2152.
  EXPECT_FALSE(set.Allocate(-1, 3));
  EXPECT_FALSE(set.Allocate(3, -1));
  ExpectMessages(frontEnd_, {});
  ASSERT_TRUE(set.Allocate(2, 3));
  EXPECT_EQ(set.GetSetCount(), 2);
  EXPECT_EQ(set.GetFieldCount(), 3);
  EXPECT_EQ(set.GetValue(1, 2), 0.0f);
  EXPECT_EQ(set.GetSampleId(1), "");
  EXPECT_TRUE(set.SetValue(1, 2, 7.25f));
  EXPECT_EQ(set.GetValue(1, 2), 7.25f);
  // Each pair has one index just outside the range of 2 sets and 3 fields. GetValue returns 0 here
  // just as it does for a stored zero; SetValue's result is what tells a bad index apart.
  for (auto [s, f] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 3}}) {
    EXPECT_FALSE(set.SetValue(s, f, 1.0f));
    EXPECT_EQ(set.GetValue(s, f), 0.0f);
  }
  set.originator = "\"Velmora\"";
  // Clear drops the storage and the counts but leaves the header strings alone.
  set.Clear();
  EXPECT_EQ(set.GetSetCount(), 0);
  EXPECT_EQ(set.GetValue(1, 2), 0.0f);
  EXPECT_EQ(set.originator, "\"Velmora\"");
}

TEST_F(It8Test, CopiesOfSetsFieldsAndAllValuesEndWithZero) {
  MeasurementSet set;
  Fill(set);
  platform::MemoryBlock row = set.GetSet(1);
  ASSERT_TRUE(row);
  // Each copy has one float more than its data, for the closing zero: 3 fields + 1 here, 2 sets +
  // 1 for a column and 2 * 3 + 1 = 7 for all values.
  ASSERT_EQ(row.Size(), 4 * sizeof(float));
  EXPECT_EQ(Floats(row)[0], 10.5f);
  EXPECT_EQ(Floats(row)[2], 12.5f);
  EXPECT_EQ(Floats(row)[3], 0.0f);
  platform::MemoryBlock column = set.GetField(2);
  ASSERT_EQ(column.Size(), 3 * sizeof(float));
  EXPECT_EQ(Floats(column)[0], 2.5f);
  EXPECT_EQ(Floats(column)[1], 12.5f);
  EXPECT_EQ(Floats(column)[2], 0.0f);
  platform::MemoryBlock all = set.GetAllValues();
  ASSERT_EQ(all.Size(), 7 * sizeof(float));
  // Values lie set after set, so index 4 is set 1, field 1: 1 * 3 + 1.
  EXPECT_EQ(Floats(all)[4], 11.5f);
  EXPECT_EQ(Floats(all)[6], 0.0f);
  EXPECT_FALSE(set.GetSet(2));
  EXPECT_FALSE(set.GetSet(-1));
  EXPECT_FALSE(set.GetField(3));
  ExpectMessages(frontEnd_, {});
}

TEST_F(It8Test, CopiesInNeedTheRightCounts) {
  MeasurementSet set;
  Fill(set);
  const float three[3] = {1, 2, 3};
  // The count must equal the field count exactly; a shorter row is refused rather than stored in
  // part. SetField asks the same of the set count.
  EXPECT_FALSE(set.SetSet(0, three, 2));
  EXPECT_FALSE(set.SetSet(2, three, 3));
  EXPECT_TRUE(set.SetSet(1, three, 3));
  EXPECT_EQ(set.GetValue(1, 2), 3.0f);
  const float two[2] = {8, 9};
  EXPECT_FALSE(set.SetField(0, two, 3));
  EXPECT_FALSE(set.SetField(3, two, 2));
  EXPECT_FALSE(set.SetField(-1, two, 2));
  EXPECT_TRUE(set.SetField(0, two, 2));
  EXPECT_EQ(set.GetValue(1, 0), 9.0f);
  const float six[6] = {1, 2, 3, 4, 5, 6};
  // Both the total and the number of fields must fit the storage: 6 values with 2 fields fail, and
  // so do 5 values with 3.
  EXPECT_FALSE(set.SetAllValues(six, 6, 2));
  EXPECT_FALSE(set.SetAllValues(six, 5, 3));
  EXPECT_TRUE(set.SetAllValues(six, 6, 3));
  EXPECT_EQ(set.GetValue(1, 0), 4.0f);
}

TEST_F(It8Test, TypeAndFieldsByName) {
  MeasurementSet set;
  set.SetType("IT8.7/3 and more");
  EXPECT_EQ(set.GetType(), "IT8.7/3");
  ASSERT_TRUE(set.Allocate(1, 3));
  set.SetFieldName(0, "XYZ_X");
  set.SetFieldName(1, "XYZ_Y");
  set.SetFieldName(2, "XYZ_Y");
  // FindField counts from 1 while SetFieldName counts from 0, which leaves 0 free to mean "not
  // found". Of two equal names the first wins, and the whole name must match: a part of it or an
  // added space finds nothing.
  EXPECT_EQ(set.FindField("XYZ_Y"), 2);
  EXPECT_EQ(set.FindField("XYZ_X"), 1);
  EXPECT_EQ(set.FindField("XYZ"), 0);
  EXPECT_EQ(set.FindField("XYZ_X "), 0);
  EXPECT_EQ(set.FindField(""), 0);
  EXPECT_FALSE(set.SetFieldName(3, "LAB_L"));
}

TEST_F(It8Test, LackOfMemoryForStorageAndCopies) {
  MeasurementSet set;
  // Fails the first, second and third allocation inside Allocate in turn. Whichever it is, the set
  // must end up empty, with a single message.
  for (int nth = 1; nth <= 3; ++nth) {
    platform::MemoryFaults::FailAllocation(nth);
    EXPECT_FALSE(set.Allocate(2, 3)) << nth;
    EXPECT_EQ(set.GetSetCount(), 0);
    EXPECT_EQ(set.GetValue(0, 0), 0.0f);
  }
  platform::MemoryFaults::FailLock(3);
  EXPECT_FALSE(set.Allocate(2, 3));
  ExpectMessages(frontEnd_, {2152, 2152, 2152, 2152});
  // ExpectMessages compares the whole list, so the four messages already checked have to go before
  // the next part.
  frontEnd_.messages.clear();
  platform::MemoryFaults::Reset();
  Fill(set);
  platform::MemoryFaults::FailAllocation(1);
  EXPECT_FALSE(set.GetSet(0));
  platform::MemoryFaults::FailAllocation(1);
  EXPECT_FALSE(set.GetField(0));
  platform::MemoryFaults::FailAllocation(1);
  EXPECT_FALSE(set.GetAllValues());
  // A failed GetField reports 2212, whereas GetSet and GetAllValues report 2152. The stored values
  // are untouched by the failed copies.
  ExpectMessages(frontEnd_, {2152, 2212, 2152});
  EXPECT_EQ(set.GetValue(1, 1), 11.5f);
}

}  // namespace
}  // namespace measure_test
