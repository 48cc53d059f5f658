// The reference data files: 288 patches with the three XYZ fields, read as the type of their
// kind, and the shapes that are refused.

#include "measure/ReferenceData.h"

#include <gtest/gtest.h>

#include <string>

#include "It8TestSupport.h"

namespace measure_test {
namespace {

using measure::ReadReferenceData;
using measure::ReferenceKind;

// `sets` patches with the named fields; the value of field f of set s is s + f / 4.
std::string Reference(const std::string& type, int sets, const std::string& fields) {
  int count = 1;
  for (char c : fields) count += c == ' ';
  std::string text = type + "\nORIGINATOR \"Velmora\"\nNUMBER_OF_FIELDS " +
                     std::to_string(count + 1) + "\nBEGIN_DATA_FORMAT\nSAMPLE_ID " + fields +
                     "\nEND_DATA_FORMAT\nNUMBER_OF_SETS " + std::to_string(sets) + "\nBEGIN_DATA\n";
  for (int s = 0; s < sets; ++s) {
    text += "P" + std::to_string(s + 1);
    for (int f = 0; f < count; ++f) text += " " + std::to_string(s) + "." + std::to_string(f * 25);
    text += "\n";
  }
  return text + "END_DATA\n";
}

TEST_F(It8Test, ReferencePatchesInFileOrder) {
  // The display preview file lies under a name of another case, as on the original system.
  WriteText(Reference("IT8.7/2", 288, "LAB_L XYZ_Z XYZ_X XYZ_Y"), "DisPreview.ref");
  const auto display = ReadReferenceData(PathOf("DisPreview.REF"), ReferenceKind::kDisplayPreview);
  ASSERT_TRUE(display.has_value());
  EXPECT_EQ((*display)[0].x, 0.5f);
  EXPECT_EQ((*display)[0].y, 0.75f);
  EXPECT_EQ((*display)[0].z, 0.25f);
  EXPECT_EQ((*display)[287].x, 287.5f);

  const auto reflective = ReadReferenceData(
      WriteText(Reference("IT8.7/2", 288, "XYZ_X XYZ_Y XYZ_Z")), ReferenceKind::kReflective);
  ASSERT_TRUE(reflective.has_value());
  EXPECT_EQ((*reflective)[264].x, 264.0f);
  EXPECT_EQ((*reflective)[264].z, 264.5f);
  const auto transparent = ReadReferenceData(
      WriteText(Reference("IT8.7/1", 288, "XYZ_X XYZ_Y XYZ_Z")), ReferenceKind::kTransparent);
  ASSERT_TRUE(transparent.has_value());
  EXPECT_EQ((*transparent)[287].y, 287.25f);
  ExpectMessages(frontEnd_, {});
  EXPECT_EQ(measure::ReferenceFileName(ReferenceKind::kReflective), "Refl57.REF");
  EXPECT_EQ(measure::ReferenceFileName(ReferenceKind::kTransparent), "Tran45.REF");
}

TEST_F(It8Test, ReferenceShapesThatAreRefused) {
  // Another number of sets or a missing field: refused without a message of its own.
  EXPECT_FALSE(ReadReferenceData(WriteText(Reference("IT8.7/2", 287, "XYZ_X XYZ_Y XYZ_Z")),
                                 ReferenceKind::kReflective));
  EXPECT_FALSE(ReadReferenceData(WriteText(Reference("IT8.7/2", 289, "XYZ_X XYZ_Y XYZ_Z")),
                                 ReferenceKind::kDisplayPreview));
  EXPECT_FALSE(ReadReferenceData(WriteText(Reference("IT8.7/2", 288, "XYZ_X XYZ_Y LAB_B")),
                                 ReferenceKind::kReflective));
  ExpectMessages(frontEnd_, {});
  // The reader's messages: a transparency file read for the reflective target, a missing file.
  EXPECT_FALSE(ReadReferenceData(WriteText(Reference("IT8.7/1", 288, "XYZ_X XYZ_Y XYZ_Z")),
                                 ReferenceKind::kReflective));
  EXPECT_FALSE(ReadReferenceData(PathOf("Tran45.REF"), ReferenceKind::kTransparent));
  ExpectMessages(frontEnd_, {2187, 2184});
}

}  // namespace
}  // namespace measure_test
