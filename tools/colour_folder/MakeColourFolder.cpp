// Writes the files of the default colour folder, one group per step, so that the build redoes
// only the step whose inputs changed:
//   make_colour_folder basic FOLDER     sample grids, identity gamma curves, "iso873.idx"
//   make_colour_folder system FOLDER    "ColorSys.ccs" with the three default profiles
//   make_colour_folder tables FOLDER    the conversion tables built from the three defaults

#include <cstdio>
#include <cstring>
#include <string>

#include "image/SamplePatchIndex.h"
#include "image/SamplePatches.h"
#include "platform/ConsoleFrontEnd.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "shell/WizardState.h"
#include "system/SampleGrids.h"
#include "system/SystemProfileConfig.h"
#include "system/TableBuilder.h"

namespace {

using platform::File;
using platform::JoinPath;

constexpr const char* kDefaultInput = "Hpsjtw.icm";
constexpr const char* kDefaultDisplay = "Gendisp7.icm";
constexpr const char* kDefaultOutput = "Jpnl34m7.icm";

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
  shell::WizardState& state = shell::TheWizardState();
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
    std::fprintf(stderr, "usage: make_colour_folder basic|system|tables FOLDER\n");
    return 2;
  }
  // Messages of the engine go to stderr; a question fails the step instead of waiting.
  platform::ConsoleFrontEnd frontEnd(platform::ConsoleFrontEnd::Policy::kNo);
  platform::ScopedFrontEnd scoped(frontEnd);
  const std::string step = argv[1];
  const std::string folder = platform::NormalizePath(argv[2]);
  try {
    bool done = false;
    if (step == "basic") done = MakeBasicFiles(folder);
    else if (step == "system") done = MakeSystemFile(folder);
    else if (step == "tables") done = MakeTables(folder);
    else return Fail("unknown step " + step), 2;
    return done ? 0 : 1;
  } catch (const platform::Exception& error) {
    Fail(error.What());
    return 1;
  }
}
