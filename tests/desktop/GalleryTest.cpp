// The gallery that the build draws into build/gallery: a picture for every dialog template and
// for the colour manager's message boxes, each a PNG that shows more than a blank window.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <set>
#include <string>

#include "resources/dialogs/DialogTemplates.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGallery = TINTARA_BIN_DIR "/../gallery";

// More than a frame and a background: the colours of a drawn dialog.
void ExpectDrawn(const fs::path& path) {
  SCOPED_TRACE(path.string());
  QImage picture;
  ASSERT_TRUE(picture.load(QString::fromStdString(path.string()), "PNG"));
  EXPECT_GT(picture.width(), 100);
  EXPECT_GT(picture.height(), 50);
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 2) {
    for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 8u);
}

TEST(GalleryTest, NamesOfTheFirstPages) {
  for (const char* name : {"2115-Welcom-to-the-Tintara.png", "2117-Tintara.png",
                           "2135-Tintara-Profile-Management.png", "2153-Tintara-Select-Device.png",
                           "2142-Progress.png", "2138-Progress.png", "message-2150-Tintara.png",
                           "message-2209-Tintara.png"}) {
    EXPECT_TRUE(fs::is_regular_file(kGallery / name)) << name;
  }
}

TEST(GalleryTest, EveryTemplateAndMessageBoxIsDrawn) {
  std::set<int> ids;
  for (const dialogs::DialogTemplate& dialogTemplate : resources::AllDialogTemplates()) {
    ids.insert(dialogTemplate.id);
  }
  std::set<int> drawn;
  int messages = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kGallery)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".png") continue;
    ExpectDrawn(entry.path());
    if (name.starts_with("message-")) {
      ++messages;
    } else {
      EXPECT_TRUE(drawn.insert(std::stoi(name)).second) << "two pictures of " << name;
    }
  }
  EXPECT_EQ(drawn, ids);
  EXPECT_EQ(messages, 5);
}

}  // namespace
