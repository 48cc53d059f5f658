// TableBuilder::BuildTables as a whole and mode by mode, beside Little CMS creating and
// sampling the transforms that give the same tables on the same grids. Profiles: a scanner
// (ArgyllCMS's ClayRGB1998 with the scanner class), ArgyllCMS's sRGB as the display, and a
// FOGRA39 printer profile made by colprof on the first run. Our side also writes its tables
// (about 1.2 megabytes in all); Little CMS only fills memory.

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/RecordingFrontEnd.h"
#include "system/SampleGrids.h"
#include "system/TableBuilder.h"

namespace {

namespace fs = std::filesystem;

// Times the building of conversion tables, whole and per mode, against the equivalent Little CMS
// transforms. TheFolder prepares the sample grids, the scanner profile and the printer profile
// once, before the timed loops, and the benchmarks of both sides read their profiles from it. Our
// side runs TableBuilder on files; the other side describes each table as an LcmsTable and lets
// Sample fill a buffer. Register adds the benchmarks before main starts.
const std::string kDisplayProfile = "/usr/share/color/argyll/ref/sRGB.icm";

std::string PrinterProfile() {
  static const std::string path = [] {
    const fs::path dir = fs::path(TINTARA_BENCH_PROFILES) / "profile_model";
    const fs::path icc = dir / "FOGRA39L.icc";
    // The result stays in the build tree, so later runs find it and skip the slow colprof call.
    // Delete the .icc file to have it made again.
    if (!fs::exists(icc)) {
      fs::create_directories(dir);
      fs::copy_file("/usr/share/color/icc/FOGRA39L.ti3", dir / "FOGRA39L.ti3",
                    fs::copy_options::overwrite_existing);
      std::fprintf(stderr, "making the FOGRA39 printer profile with colprof (about 25 s)\n");
      const std::string command =
          "cd '" + dir.string() + "' && colprof -qm -v0 -D x FOGRA39L >colprof.log 2>&1";
      // Both the exit status and the file are checked, since the path returned here is used
      // without a further test.
      if (std::system(command.c_str()) != 0 || !fs::exists(icc)) {
        std::fprintf(stderr, "colprof failed, see %s/colprof.log\n", dir.c_str());
        std::exit(1);
      }
    }
    return icc.string();
  }();
  return path;
}

// The colour folder with the sample grids and the scanner profile, made once.
struct Folder {
  Folder() {
    // The process ID keeps two simultaneous runs out of each other's folder, which the destructor
    // deletes whole.
    root = fs::temp_directory_path() / ("tintara-bench-tables-" + std::to_string(::getpid()));
    fs::create_directories(root / "color");
    fs::create_directories(root / "tables");
    for (const auto grid : {colour_system::SampleGrid::kItd, colour_system::SampleGrid::kDto,
                            colour_system::SampleGrid::kOtd}) {
      colour_system::WriteSampleGrid(
          grid, (root / "color" / colour_system::SampleGridFileName(grid)).string());
    }
    std::ifstream in("/usr/share/color/argyll/ref/ClayRGB1998.icm", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Bytes 12 to 15 of an ICC header hold the device class. Four bytes replace four, so the tag
    // offsets stay valid. If the source could not be read, the string is empty and replace throws
    // std::out_of_range.
    bytes.replace(12, 4, "scnr", 4);
    scanner = (root / "scanner.icm").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a benchmark opens it.
    std::ofstream(scanner, std::ios::binary) << bytes;
    state.colourFolder = (root / "color").string();
    state.tableFolder = (root / "tables").string();
    printer = PrinterProfile();
  }
  ~Folder() { fs::remove_all(root); }
  fs::path root;
  std::string scanner, printer;
  colour_system::TablePaths state;
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

// The nodes of a grid, the first input fastest, 256 stored as 255.
std::vector<std::uint8_t> Nodes(int axes, int perAxis) {
  // 17 nodes give a step of 16 and 33 nodes a step of 8. The last node would be 16 * 16 = 256,
  // which does not fit a byte, so it is capped at 255; the one before it is 240.
  const int step = 256 / (perAxis - 1);
  int count = 1;
  for (int a = 0; a < axes; ++a) count *= perAxis;
  std::vector<std::uint8_t> nodes;
  // Reads n as a number in base perAxis, lowest digit first. With three axes of 17, n = 18 has the
  // digits 1, 1, 0 and gives the bytes 16, 16, 0.
  for (int n = 0; n < count; ++n) {
    int rest = n;
    for (int a = 0; a < axes; ++a) {
      nodes.push_back(static_cast<std::uint8_t>(std::min(step * (rest % perAxis), 255)));
      rest /= perAxis;
    }
  }
  return nodes;
}

void BM_BuildTables(benchmark::State& state) {
  Folder& f = TheFolder();
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  for (auto _ : state) {
    colour_system::TableBuilder builder(f.state);
    if (builder.BuildTables(f.scanner, kDisplayProfile, f.printer) != 1) {
      state.SkipWithError("the build failed");
      break;
    }
  }
  // A build can return 1 and still have shown a message; that also marks the run as failed.
  if (!frontEnd.messages.empty()) state.SkipWithError("a message was shown");
}

void BM_BuildMode(benchmark::State& state, colour_system::TableMode mode) {
  Folder& f = TheFolder();
  platform::RecordingFrontEnd frontEnd;
  platform::ScopedFrontEnd scoped(frontEnd);
  for (auto _ : state) {
    colour_system::TableBuilder builder(f.state);
    // BuildTables receives these paths as arguments; running a single mode means setting them and
    // the mode directly before the steps below.
    builder.inputProfilePath = f.scanner;
    builder.displayProfilePath = kDisplayProfile;
    builder.outputProfilePath = f.printer;
    builder.mode = mode;
    // The steps depend on each other: buffers first, then the grid read, then the conversion. The
    // || chain stops at the first one that does not return 1.
    if (builder.AllocateBuffers() != 1 || builder.ReadSampleGrid() != 1 ||
        builder.ConvertAndWrite() != 1) {
      state.SkipWithError("the mode failed");
      break;
    }
    builder.ReleaseBuffers();
  }
  if (!frontEnd.messages.empty()) state.SkipWithError("a message was shown");
}

// One Little CMS table: open both profiles, create the transform, sample the grid.
struct LcmsTable {
  // The pointers are borrowed. They refer to strings of the static folder, a namespace constant
  // and static grids, all of which outlive the benchmark loop.
  const std::string* from;  // null: Lab
  cmsUInt32Number fromFormat;
  const std::string* to;  // null: Lab
  cmsUInt32Number toFormat;
  const std::vector<std::uint8_t>* grid;
};

void Sample(const LcmsTable& t, std::vector<std::uint8_t>& out) {
  cmsHPROFILE from =
      t.from ? cmsOpenProfileFromFile(t.from->c_str(), "r") : cmsCreateLab2Profile(cmsD50_xyY());
  cmsHPROFILE to =
      t.to ? cmsOpenProfileFromFile(t.to->c_str(), "r") : cmsCreateLab2Profile(cmsD50_xyY());
  cmsHTRANSFORM transform =
      cmsCreateTransform(from, t.fromFormat, to, t.toFormat, INTENT_PERCEPTUAL, 0);
  // The channel count comes from the format word: 17^3 RGB nodes are 14739 bytes, and divided by 3
  // that is 4913 pixels. The count must be in pixels, not bytes, for cmsDoTransform.
  const auto nodes = static_cast<cmsUInt32Number>(t.grid->size() / T_CHANNELS(t.fromFormat));
  out.resize(static_cast<std::size_t>(nodes) * T_CHANNELS(t.toFormat));
  if (transform != nullptr) {
    cmsDoTransform(transform, t.grid->data(), out.data(), nodes);
    cmsDeleteTransform(transform);
  }
  cmsCloseProfile(from);
  cmsCloseProfile(to);
  benchmark::DoNotOptimize(out.data());
}

// The tables of a mode as Little CMS makes them; no mode: all three modes.
void BM_LittleCms(benchmark::State& state, std::optional<colour_system::TableMode> mode) {
  using enum colour_system::TableMode;
  // An empty optional selects every mode, which makes the "all" benchmark the three mode lists
  // joined.
  const auto builds = [&](colour_system::TableMode m) { return !mode || *mode == m; };
  Folder& f = TheFolder();
  // Static, because the library may call this function several times while it settles on an
  // iteration count.
  static const std::vector<std::uint8_t> rgb17 = Nodes(3, 17);
  static const std::vector<std::uint8_t> rgb33 = Nodes(3, 33);
  static const std::vector<std::uint8_t> cmyk17 = Nodes(4, 17);
  std::vector<LcmsTable> tables;
  if (builds(kRgbToDisplay)) {
    tables.push_back({&f.scanner, TYPE_RGB_8, &kDisplayProfile, TYPE_RGB_8, &rgb17});  // itd
  }
  if (builds(kRgbToDevice)) {
    tables.push_back({&kDisplayProfile, TYPE_RGB_8, nullptr, TYPE_Lab_8, &rgb33});      // rtl
    tables.push_back({&kDisplayProfile, TYPE_RGB_8, &f.printer, TYPE_CMYK_8, &rgb33});  // dto
    // The same 33-node byte grid serves as Lab input here, its three bytes read as encoded L, a
    // and b.
    tables.push_back({nullptr, TYPE_Lab_8, &f.printer, TYPE_CMYK_8, &rgb33});           // ltc
  }
  if (builds(kCmykToDisplay)) {
    tables.push_back({&f.printer, TYPE_CMYK_8, nullptr, TYPE_Lab_8, &cmyk17});           // ctl
    tables.push_back({&f.printer, TYPE_CMYK_8, &kDisplayProfile, TYPE_RGB_8, &cmyk17});  // otd
  }
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    // Opening the profiles and creating the transform are timed for each table, not just the
    // sampling. The shared buffer is resized by Sample and keeps its capacity between tables.
    for (const LcmsTable& t : tables) Sample(t, out);
  }
}

int Register() {
  benchmark::RegisterBenchmark("BuildTables/all", BM_BuildTables)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LittleCms/all", BM_LittleCms, std::nullopt)
      ->Unit(benchmark::kMillisecond);
  using enum colour_system::TableMode;
  for (const colour_system::TableMode mode : {kRgbToDisplay, kRgbToDevice, kCmykToDisplay}) {
    const std::string name = "/mode" + std::to_string(colour_system::NumberOf(mode));
    benchmark::RegisterBenchmark(("BuildTables" + name).c_str(), BM_BuildMode, mode)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LittleCms" + name).c_str(), BM_LittleCms, mode)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}
// The initialiser exists for its side effect: it registers the benchmarks during static
// initialisation, before main looks for them. No profile is made at that point, as TheFolder is
// first called when a benchmark runs.
[[maybe_unused]] const int kRegistered = Register();

}  // namespace
BENCHMARK_MAIN();
