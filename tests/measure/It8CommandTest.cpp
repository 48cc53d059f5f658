// tintara it8 run as a separate process: its output, its messages and its exit status.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "It8TestSupport.h"
#include "measure/MeasurementSet.h"
#include "support/RunProgram.h"

namespace measure_test {
namespace {

using Outcome = test_support::ProgramResult;

// The program path is joined to the macro as adjacent string literals, so the build must define
// TINTARA_BIN_DIR as a quoted string.
Outcome Tintara(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> all = {TINTARA_BIN_DIR "/tintara"};
  all.insert(all.end(), args.begin(), args.end());
  return test_support::RunProgram(all, folder);
}

// NUMBER_OF_FIELDS 3 counts SAMPLE_ID too, so the check command reports two fields. Six header
// lines are absent: four of them print as empty, while ILLUMINANT and OBSERVER show their
// defaults.
const std::string kFile =
    "IT8.7/2\nORIGINATOR \"Velmora\"\nDESCRIPTOR \"Hueward\"\nNUMBER_OF_FIELDS 3\n"
    "BEGIN_DATA_FORMAT\nSAMPLE_ID XYZ_X XYZ_Y\nEND_DATA_FORMAT\nNUMBER_OF_SETS 2\nBEGIN_DATA\n"
    "P1 1.5 2\nP2 3 4.25\nEND_DATA\n";

TEST_F(It8Test, CheckPrintsWhatTheFileHolds) {
  const Outcome run = Tintara({"it8", "check", WriteText(kFile), "--type", "IT8.7/2"}, folder_);
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out,
            "type IT8.7/2\nORIGINATOR \"Velmora\"\nDESCRIPTOR \"Hueward\"\nCREATED \nPROD_DATE \n"
            "SERIAL \nMANUFACTURER \nILLUMINANT \"D50\"\nOBSERVER \"2\"\nfields 2: XYZ_X XYZ_Y\n"
            "sets 2\n");
  EXPECT_EQ(run.err, "");
  const Outcome wrong = Tintara({"it8", "check", WriteText(kFile), "--type", "IT8.7/3"}, folder_);
  EXPECT_EQ(wrong.exit, 1);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, "tintara: The file is not the specified ISO file!\n  " + folder_ +
                           "/data.it8: line 1: expected IT8.7/3, found IT8.7/2\n");
  const Outcome usage = Tintara({"it8", "check", WriteText(kFile), "--type", "IT8.7/9"}, folder_);
  EXPECT_EQ(usage.exit, 2);
}

TEST_F(It8Test, ConvertWritesTheFileBack) {
  // Every header string quoted, so that the written file reads back.
  std::string text = kFile;
  text.insert(text.find("NUMBER_OF_FIELDS"),
              "CREATED \"a\"\nPROD_DATE \"b\"\nSERIAL \"c\"\nMANUFACTURER \"d\"\n");
  const std::string in = WriteText(text);
  const Outcome run =
      Tintara({"it8", "convert", in, PathOf("out.it8"), "--type", "IT8.7/2"}, folder_);
  EXPECT_EQ(run.exit, 0) << run.err;
  const std::string written = ReadText(PathOf("out.it8"));
  // Values stand right-aligned with two decimals and a blank closes the row. END_DATA straight
  // after it shows that P2 was the last set written.
  EXPECT_NE(written.find("\nP2              3.00      4.25 \nEND_DATA\n"), std::string::npos)
      << written;
  measure::MeasurementSet back;
  ASSERT_TRUE(back.Read("IT8.7/2", PathOf("out.it8")));
  EXPECT_EQ(back.descriptor, "\"Hueward\"");
  // 4.25 has an exact float form and needs no more than two decimals, so it survives the trip
  // unchanged.
  EXPECT_EQ(back.GetValue(1, 1), 4.25f);
}

}  // namespace
}  // namespace measure_test
