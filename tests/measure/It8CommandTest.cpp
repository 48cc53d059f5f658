// tintara it8 run as a separate process: its output, its messages and its exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "It8TestSupport.h"
#include "measure/MeasurementSet.h"

extern char** environ;

namespace measure_test {
namespace {

struct Outcome {
  int exit = -1;
  std::string out, err;
};

Outcome Tintara(const std::vector<std::string>& args, const std::string& folder) {
  const std::string out = folder + "/stdout", err = folder + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {TINTARA_BIN_DIR "/tintara"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Outcome run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::FILE* f = std::fopen(out.c_str(), "rb");
  for (int c; f != nullptr && (c = std::fgetc(f)) != EOF;) run.out += static_cast<char>(c);
  if (f != nullptr) std::fclose(f);
  f = std::fopen(err.c_str(), "rb");
  for (int c; f != nullptr && (c = std::fgetc(f)) != EOF;) run.err += static_cast<char>(c);
  if (f != nullptr) std::fclose(f);
  return run;
}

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
  EXPECT_EQ(wrong.err, "tintara: The file is not the specified ISO file!\n");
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
  EXPECT_NE(written.find("\nP2              3.00      4.25 \nEND_DATA\n"), std::string::npos)
      << written;
  measure::MeasurementSet back;
  ASSERT_TRUE(back.Read("IT8.7/2", PathOf("out.it8")));
  EXPECT_EQ(back.descriptor, "\"Hueward\"");
  EXPECT_EQ(back.GetValue(1, 1), 4.25f);
}

}  // namespace
}  // namespace measure_test
