// The gallery's pictures of the viewer's and the LUT editor's dialogs, filled from the colour
// folder's default profiles: the display profile's header, tag tables, red curve, red
// colorant, copyright and description, and the printer profile's A2B0 table.

#include <memory>
#include <vector>

#include "lut/EditLutSheet.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/dialogs/GalleryRegistry.h"
#include "resources/dialogs/ViewerIds.h"
#include "viewer/CurveEditor.h"
#include "viewer/EditProfileSheet.h"
#include "viewer/SavePrompt.h"
#include "viewer/TagViewers.h"

namespace viewer {
namespace {

using namespace resources;
using dialogs::GalleryCamera;
using dialogs::GalleryRegistration;

// The tag indices below are places in the tag tables of these two files, counted from 0.
// Exchanging a sample means checking its indices again.
constexpr const char* kDisplaySample = "Gendisp7.icm";
constexpr const char* kPrinterSample = "Jpnl34m7.icm";
// The printer's A2B0, the display's rTRC, cprt and rXYZ.
constexpr int kLutSample = 1;
constexpr int kCurveSample = 4;
constexpr int kTextSample = 8;
constexpr int kXyzSample = 1;

// Gives null when the file cannot be opened, when Read refuses its content and when reading
// throws, so the fillers need a single test and report false for all three.
std::unique_ptr<icc::IccProfile> LoadSample(const std::string& colourFolder, const char* name) {
  auto profile = std::make_unique<icc::IccProfile>();
  platform::File file;
  if (!file.Open(colourFolder + "/" + name, platform::File::Mode::kRead)) return nullptr;
  try {
    if (profile->Read(file) != icc::kOk) return nullptr;
  } catch (const platform::FileException&) {
    return nullptr;
  }
  return profile;
}

// Shows `Window` made from the sample profile (and the tag index, when it takes one).
template <typename Window, typename... Arguments>
dialogs::GalleryFiller Shown(const char* sample, int tagIndex, Arguments... arguments) {
  // The filler runs after Shown has returned, so the sample name, the index and the arguments are
  // captured by copy.
  return [=](const std::string& colourFolder, const GalleryCamera& camera) {
    const std::unique_ptr<icc::IccProfile> profile = LoadSample(colourFolder, sample);
    if (!profile) return false;
    // Viewers such as XyzViewer receive only the profile, so the tag is chosen through its current
    // index before they are made. The LUT pages get their index as a constructor argument instead.
    profile->SetCurrentTagIndex(tagIndex);
    Window window(*profile, arguments...);
    // The window keeps no copy made here: the profile is declared before it and so is destroyed
    // after it.
    window.Initialise();
    return camera(window);
  };
}

bool ShowCurve(const std::string& colourFolder, const GalleryCamera& camera) {
  const std::unique_ptr<icc::IccProfile> profile = LoadSample(colourFolder, kDisplaySample);
  if (!profile) return false;
  const icc::Signature signature = profile->GetTagSignatureAt(kCurveSample);
  std::uint32_t count = 0;
  std::uint16_t table[256];
  if (profile->GetCurveCount(signature, count) != icc::kOk) return false;
  // The editor requires five places even for a shorter curve. The count itself is passed on
  // unchanged because the editor derives the type from it: a gamma tag gives five places with
  // count 1.
  std::vector<std::uint16_t> entries(std::max<std::uint32_t>(count, 5));
  if (profile->GetCurveEntries(signature, entries.data(), entries.size()) != icc::kOk ||
      profile->CurveToTable(signature, table) != icc::kOk)
    return false;
  // The editor needs a result to refer to; its value is not used, as Save is not pressed here.
  int result = 0;
  CurveEditor editor(table, entries, count, result);
  editor.Initialise();
  editor.ClickButton(kEditButton);  // the control points show
  return camera(editor);
}

bool ShowSavePrompt(const std::string& colourFolder, const GalleryCamera& camera) {
  const std::unique_ptr<icc::IccProfile> profile = LoadSample(colourFolder, kDisplaySample);
  if (!profile) return false;
  SavePrompt prompt(*profile);
  prompt.Initialise();
  // The name is only shown: the prompt writes a file on Yes, which is not pressed here.
  prompt.EditText(kSaveNameField, "Gendisp7-edited.icm");
  return camera(prompt);
}

// After the sample comes the current tag index, and what follows goes to the window's constructor.
// In "0, 1" for the second tag page, 0 is the tag index and 1 the page; the LUT pages leave the
// current index at 0 and pass kLutSample on. The last argument of the two LUT table entries tells
// the input page (true) from the output page (false).
const GalleryRegistration kPictures[] = {
    {kProfileHeaderPage, Shown<CEditProfileHeaderPage>(kDisplaySample, 0)},
    {kTagTablePage1, Shown<CEditProfileTagInfoPage>(kDisplaySample, 0, 0)},
    {kTagTablePage2, Shown<CEditProfileTagInfoPage>(kPrinterSample, 0, 1)},
    {kSavePrompt, ShowSavePrompt},
    {kCurveEditor, ShowCurve},
    {kXyzViewer, Shown<XyzViewer>(kDisplaySample, kXyzSample)},
    {kTextViewer, Shown<TextViewer>(kDisplaySample, kTextSample)},
    {kDescriptionViewer, Shown<DescriptionViewer>(kDisplaySample, 0)},
    {kLutGeneralPage, Shown<lut::CEditLutGeneralPage>(kPrinterSample, 0, kLutSample)},
    {kLutInputPage, Shown<lut::CEditLutTablePage>(kPrinterSample, 0, kLutSample, true)},
    {kLutClutPage, Shown<lut::CEditLutCLUTPage>(kPrinterSample, 0, kLutSample)},
    {kLutOutputPage, Shown<lut::CEditLutTablePage>(kPrinterSample, 0, kLutSample, false)},
};

}  // namespace
}  // namespace viewer
