// A run as a host makes it, through VCMSDLL: a printer profile made by tintara
// printer-profile is registered with the profile folder dialog, chosen on the system profile
// sheet, and the host gets its path, the changed flag and the tables tintara build-tables
// writes for the same profiles.

#include "SelectFixture.h"
#include "platform/dialogs/PageRegistry.h"
#include "resources/dialogs/DialogIds.h"
#include "resources/dialogs/SelectIds.h"
#include "support/RunProgram.h"

namespace select_test {
namespace {

using namespace resources;
using dialogs::DialogDriver;
using dialogs::SheetDriver;
using platform::Answer;

class HostRunTest : public SelectTest {};

TEST_F(HostRunTest, RegistersAPrinterProfileChoosesItAndRebuilds) {
  const std::string made = root_ + "/made";
  fs::create_directories(made);
  const std::string tintara = std::string(TINTARA_BIN_DIR) + "/tintara";
  const test_support::ProgramResult printer = test_support::RunProgram(
      {tintara, "printer-profile", "--no-register", Built("../color-work/FOGRA39-chart.txt"),
       made + "/Newprint.icm", "--gamut-cache", made + "/gamut4.dat", "--maximum", "80"},
      made);
  ASSERT_EQ(printer.exit, 0) << printer.err;
  const std::string profile = made + "/Newprint.icm";
  WriteConfig({{colour_system::kInputKind, InColour("Hpsjtw.icm")},
               {colour_system::kDisplayKind, InColour("Gendisp7.icm")},
               {colour_system::kOutputKind, InColour("Jpnl34m7.icm")}});

  dialogs_.Expect(kWelcomePage, [](DialogDriver& page) { page.Click(dialogs::kIdNext); });
  dialogs_.Expect(kStartPage, [](DialogDriver& page) {
    page.Click(kEnvironmentRadio);
    page.Click(dialogs::kIdNext);
  });
  dialogs_.Expect(kProfileFolderDialog, [&](DialogDriver& dialog) {
    const dialogs::Dialog& window = dialog.Window();
    dialog.Choose(kDriveBox, 0);  // "/"
    // Down the folders to the one that holds the new profile: each is listed, indented,
    // after the chain that leads to the shown folder.
    for (const fs::path& part : fs::path(made).relative_path()) {
      const auto& items = window.Control(kFolderList)->items;
      int index = -1;
      for (int i = window.Selection(kFolderList) + 1; i < static_cast<int>(items.size()); ++i) {
        const std::string& item = items[static_cast<std::size_t>(i)];
        if (item.substr(std::min(item.find_first_not_of(' '), item.size())) == part.string())
          index = i;
      }
      ASSERT_GE(index, 0) << part;
      dialog.Activate(kFolderList, index);
    }
    ASSERT_EQ(window.Text(kFolderText), made);
    ASSERT_EQ(window.Control(kFileList)->items, std::vector<std::string>{"Newprint.icm"});
    dialog.Choose(kFileList, 0);
    dialog.Click(kAddToButton);
    dialog.PressOk();
  });
  dialogs_.Expect(kStartPage, [](DialogDriver& page) {
    page.Click(kSelectSystemRadio);
    page.Click(dialogs::kIdNext);
  });
  dialogs_.ExpectSheet("Tintara   -----   Select System Profiles", [](SheetDriver& sheet) {
    ASSERT_TRUE(sheet.SelectPage(3));
    const auto& names = sheet.Page().Window().Control(kProfileNameBox)->items;
    ASSERT_EQ(names, (std::vector<std::string>{"Newprint.icm", "Jpnl34m7.icm"}));
    sheet.Page().Choose(kProfileNameBox, 0);
    sheet.PressOk();
  });
  // Save the registration, go on, then stop after the rebuild.
  messages_.answers = {Answer::kYes, Answer::kYes, Answer::kNo};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(MessageIds(), (std::vector<int>{2174, 2177, 2177}));

  EXPECT_EQ(std::string(output_.data()), profile);
  EXPECT_EQ(std::string(input_.data()), HostPath("Hpsjtw.icm"));
  EXPECT_EQ(std::string(display_.data()), HostPath("Gendisp7.icm"));
  EXPECT_EQ(changed_, 1);

  const std::string reference = root_ + "/reference";
  fs::create_directories(reference);
  const test_support::ProgramResult build =
      test_support::RunProgram({tintara, "build-tables", "--colour-folder", ColourFolder(),
                                "--table-folder", reference, "--input", InColour("Hpsjtw.icm"),
                                "--display", InColour("Gendisp7.icm"), "--output", profile},
                               reference);
  ASSERT_EQ(build.exit, 0) << build.err;
  for (const char* table : {"dto.cvt", "ltc.cvt", "ctl.cvt", "otd.cvt"})
    EXPECT_TRUE(Bytes(Tables() + "/" + table) == Bytes(reference + "/" + table)) << table;
  // The same measurements with more black: the separations differ from the default's (the
  // printer's colours, ctl.cvt and otd.cvt, do not).
  for (const char* table : {"dto.cvt", "ltc.cvt"})
    EXPECT_TRUE(Bytes(Tables() + "/" + table) != Bytes(Built(table))) << table;
}

}  // namespace
}  // namespace select_test
