// Writes the files of the default colour folder, one group per step, so that the build redoes
// only the step whose inputs changed:
//   make_colour_folder basic FOLDER     sample grids, identity gamma curves, "iso873.idx"
//   make_colour_folder display FOLDER   the default display profile, from the display defaults
//   make_colour_folder printer FOLDER   the default printer profile, from the FOGRA39 chart data
//   make_colour_folder scanner FOLDER   the default scanner profile, from a painted target scan
//   make_colour_folder system FOLDER    "ColorSys.ccs" with the three default profiles
//   make_colour_folder tables FOLDER    the conversion tables built from the three defaults

#include <cstdio>
#include <cstring>
#include <string>

#include "create/CreateProfile.h"
#include "create/DisplayModel.h"
#include "create/DisplayProfile.h"
#include "create/DisplaySettings.h"
#include "create/InputProfile.h"
#include "icc/IccProfile.h"
#include "image/ChartPatchFile.h"
#include "image/SamplePatchIndex.h"
#include "image/SamplePatches.h"
#include "output/PrintDCR.h"
#include "platform/ConsoleFrontEnd.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "system/SampleGrids.h"
#include "system/SystemProfileConfig.h"
#include "system/TableBuilder.h"
#include "targets/ScanPainter.h"

namespace {

using platform::File;
using platform::JoinPath;

constexpr const char* kDefaultInput = "Hpsjtw.icm";
constexpr const char* kDefaultDisplay = "Gendisp7.icm";
constexpr const char* kDefaultOutput = "Jpnl34m7.icm";
// The FOGRA39 characterisation data as Debian's icc-profiles-free installs it.
constexpr const char* kFogra39 = "/usr/share/color/icc/FOGRA39L.ti3";

bool Fail(const std::string& what) {
  std::fprintf(stderr, "make_colour_folder: %s\n", what.c_str());
  return false;
}

bool WriteBytes(const std::string& path, const unsigned char* bytes, std::size_t size) {
  File file;
  if (!file.Open(path, File::Mode::kCreate)) return Fail("cannot create " + path);
  file.Write(bytes, size);
  return true;
}

bool MakeBasicFiles(const std::string& folder) {
  using colour_system::SampleGrid;
  for (SampleGrid grid : {SampleGrid::kItd, SampleGrid::kDto, SampleGrid::kOtd}) {
    const std::string path = JoinPath(folder, colour_system::SampleGridFileName(grid));
    if (!colour_system::WriteSampleGrid(grid, path)) return Fail("cannot write " + path);
  }
  // Identity curves: the display needs no gamma correction until the user calibrates it.
  unsigned char curves[768];
  for (int i = 0; i < 768; ++i) curves[i] = static_cast<unsigned char>(i % 256);
  if (!WriteBytes(JoinPath(folder, "gma.dat"), curves, 768)) return false;
  if (!WriteBytes(JoinPath(folder, "addi.dat"), curves, 256)) return false;
  image::SamplePatches patches;
  image::GeneratePatches(patches);
  File index;
  const std::string indexPath = JoinPath(folder, "iso873.idx");
  if (!index.Open(indexPath, File::Mode::kCreate)) return Fail("cannot create " + indexPath);
  image::WriteSamplePatchIndex(index, patches);
  return true;
}

bool WriteProfile(icc::IccProfile& profile, const std::string& path) {
  File file;
  if (!file.Open(path, File::Mode::kCreate) || profile.Write(file) != icc::kOk) {
    return Fail("cannot write " + path);
  }
  return true;
}

// A reflective, glossy device with the perceptual intent, as the header page starts.
void InitialiseHeader(int deviceKind, icc::IccProfile& profile) {
  create::ApplyHeaderInfo(create::HeaderInfo{}, deviceKind, profile);
}

bool MakeDisplayProfile(const std::string& folder) {
  icc::IccProfile profile;
  InitialiseHeader(create::kDisplayDevice, profile);
  create::DisplayModel model;
  if (!model.Create() || !create::AddDisplayTags(profile, model, create::DisplaySettings{})) {
    return Fail("the display profile cannot be made");
  }
  return WriteProfile(profile, JoinPath(folder, kDefaultDisplay));
}

// The printer model reads the chart's measurements from an IT8.7/3 file; it and the gamut
// cache are kept beside the colour folder, where the next build finds them.
bool MakePrinterProfile(const std::string& folder) {
  const std::string work = JoinPath(JoinPath(folder, ".."), "color-work");
  const std::string measured = JoinPath(work, "FOGRA39-chart.txt");
  const image::ChartMeasurements chart = image::ReadChartMeasurements(kFogra39);
  if (!chart.problem.empty()) return Fail(chart.problem);
  if (!image::WriteChartPatchFile(chart.patches, "FOGRA39L", measured)) {
    return Fail("cannot write " + measured);
  }
  icc::IccProfile profile;
  InitialiseHeader(create::kOutputDevice, profile);
  output::CPrintDCR printer;
  printer.gamutCache = JoinPath(work, "gamut4.dat");
  if (printer.CreateProfile(measured, profile) == 0)
    return Fail("the printer profile cannot be made");
  return WriteProfile(profile, JoinPath(folder, kDefaultOutput));
}

// The scan of the reflective target through the painter's stated scanner model, at 300 dpi,
// read with the reference file of the colour folder.
bool MakeScannerProfile(const std::string& folder) {
  const std::string scan = JoinPath(JoinPath(JoinPath(folder, ".."), "color-work"), "scan.tif");
  if (!targets::WriteTargetScan(targets::TargetKind::kReflective, 300, scan)) {
    return Fail("cannot write " + scan);
  }
  icc::IccProfile profile;
  InitialiseHeader(create::kInputDevice, profile);
  if (create::CreateInputProfile(scan, folder, profile) != create::InputProfileStatus::kReady) {
    return Fail("the scanner profile cannot be made");
  }
  return WriteProfile(profile, JoinPath(folder, kDefaultInput));
}

// The configuration lists the defaults with the paths the library finds them at: the host
// folder (bin/, beside the colour folder) followed by "/../color".
bool MakeSystemFile(const std::string& folder) {
  const std::string path = JoinPath(folder, "ColorSys.ccs");
  File file;
  if (!file.Open(path, File::Mode::kCreateReadWrite)) return Fail("cannot create " + path);
  const std::string hostFolder = JoinPath(JoinPath(folder, ".."), "bin");
  if (colour_system::SystemProfileConfig::InitDefaults(file, hostFolder) != 1) {
    return Fail("the default profiles cannot be registered");
  }
  return true;
}

bool MakeTables(const std::string& folder) {
  colour_system::TablePaths state;
  state.colourFolder = folder;
  state.tableFolder = folder;
  state.useAlternateTablePath = false;
  colour_system::TableBuilder builder(state);
  if (builder.BuildTables(JoinPath(folder, kDefaultInput), JoinPath(folder, kDefaultDisplay),
                          JoinPath(folder, kDefaultOutput)) != 1) {
    return Fail("the conversion tables cannot be built");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: make_colour_folder basic|display|printer|scanner|system|tables FOLDER\n");
    return 2;
  }
  // Messages of the engine go to stderr; a question fails the step instead of waiting.
  platform::ConsoleFrontEnd frontEnd(platform::ConsoleFrontEnd::Policy::kNo);
  platform::ScopedFrontEnd scoped(frontEnd);
  const std::string step = argv[1];
  const std::string folder = platform::NormalizePath(argv[2]);
  try {
    bool done = false;
    if (step == "basic")
      done = MakeBasicFiles(folder);
    else if (step == "display")
      done = MakeDisplayProfile(folder);
    else if (step == "printer")
      done = MakePrinterProfile(folder);
    else if (step == "scanner")
      done = MakeScannerProfile(folder);
    else if (step == "system")
      done = MakeSystemFile(folder);
    else if (step == "tables")
      done = MakeTables(folder);
    else
      return Fail("unknown step " + step), 2;
    return done ? 0 : 1;
  } catch (const platform::Exception& error) {
    Fail(error.What());
    return 1;
  }
}
