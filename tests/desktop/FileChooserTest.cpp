// The file chooser: Qt's own dialog (never the desktop's native one), the system's filters,
// the starting folder and name, the default extension, and Cancel.

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <filesystem>

#include "DesktopSession.h"
#include "support/ScratchFolder.h"

namespace {

using test_support::DesktopTest;

// Checks platform::ChooseFile by playing the user. Each test hands WhenModal a callback before it
// calls ChooseFile, because the dialog is modal and the call returns after the callback has closed
// it. The callback reads the QFileDialog or dismisses it, and the test then compares the captured
// state and the returned path. Each test works in its own scratch folder, made in SetUp and
// deleted in TearDown.
class FileChooserTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    folder_ = test_support::MakeScratchFolder("tintara-chooser");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    DesktopTest::TearDown();
  }
  std::string folder_;
};

TEST_F(FileChooserTest, SaveTakesTheFiltersFolderAndDefaultExtension) {
  QStringList filters;
  QString directory;
  // Starts as the opposite of the expected value, as mode does below, so a callback that does not
  // run fails the test.
  bool native = true;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  WhenModal([&](QWidget* window) {
    auto* chooser = qobject_cast<QFileDialog*>(window);
    ASSERT_NE(chooser, nullptr);
    filters = chooser->nameFilters();
    directory = chooser->directory().absolutePath();
    native = !chooser->testOption(QFileDialog::DontUseNativeDialog);
    mode = chooser->acceptMode();
    // Named without an extension, so the ".icm" of the returned path can come from
    // defaultExtension alone.
    chooser->selectFile("printer");
    // QFileDialog overrides accept() as a protected member, so the call goes through QDialog,
    // where it is public and virtual.
    static_cast<QDialog*>(chooser)->accept();
  });
  platform::FileChoice choice;
  choice.open = false;
  choice.filter = "ICC Profiles (*.icm)|*.icm|All Files (*.*)|*.*||";
  choice.defaultExtension = "icm";
  choice.initialName = folder_ + "/old.icm";
  const std::optional<std::string> chosen = platform::ChooseFile(choice);
  EXPECT_EQ(filters, (QStringList{"ICC Profiles (*.icm)", "All Files (*)"}));
  EXPECT_EQ(directory.toStdString(), std::filesystem::canonical(folder_).string());
  EXPECT_FALSE(native);
  EXPECT_EQ(mode, QFileDialog::AcceptSave);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, std::filesystem::canonical(folder_).string() + "/printer.icm");
}

TEST_F(FileChooserTest, CancelChoosesNothing) {
  WhenModal([](QWidget* window) { qobject_cast<QFileDialog*>(window)->reject(); });
  platform::FileChoice choice;
  choice.filter = "Text (*.txt)|*.txt||";
  choice.initialName = folder_;
  EXPECT_FALSE(platform::ChooseFile(choice).has_value());
}

}  // namespace
