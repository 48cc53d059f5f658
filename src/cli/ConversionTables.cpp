#include "cli/ConversionTables.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "imagefiles/ReplacedFile.h"
#include "platform/Path.h"
#include "system/GreyAsRgb.h"
#include "system/ProfileRole.h"
#include "system/ProfileSummary.h"
#include "system/SystemProfileConfig.h"
#include "system/TableProfiles.h"

namespace cli {
namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Makes one level only, so CacheFolder makes the root before its subfolder. An existing folder
// counts as success, which also covers two runs making it at once.
void MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    throw std::runtime_error("cannot make " + path + ": " + std::strerror(errno));
  }
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  imagefiles::ReplacedFile file(path);
  {
    std::ofstream out(file.TemporaryPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushed and tested while the throw can still prevent Commit, so a full disk, say, does not
    // put a cut-off file in place. The inner block closes the stream before the commit.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
  }
  file.Commit();
}

// 64-bit FNV-1a of the bytes and their count: names a profile in the cache.
std::string Digest(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (uint8_t b : bytes) {
    hash ^= b;
    hash *= 1099511628211ull;
  }
  // At most 16 hex digits, a dash, 20 decimal digits and the terminator: 38 characters. No bytes
  // at all give "cbf29ce484222325-0".
  char text[48];
  std::snprintf(text, sizeof text, "%016llx-%zu", static_cast<unsigned long long>(hash),
                bytes.size());
  return text;
}

// The first registered display and output profiles; empty when none are registered.
struct Registered {
  std::string display;
  std::string output;
};

Registered ReadRegistered(const Context& context) {
  Registered registered;
  const std::string path = platform::JoinPath(context.colourFolder, "ColorSys.ccs");
  // Loading creates a missing configuration; a conversion never should.
  if (!Exists(path)) return registered;
  colour_system::SystemProfileConfig config(path);
  if (config.Load() != colour_system::kOk) return registered;
  registered.display = config.GetPath(colour_system::kDisplayKind, 0);
  registered.output = config.GetPath(colour_system::kOutputKind, 0);
  return registered;
}

// The system's table file of a direction.
const char* TableName(const std::string& from, const std::string& to) {
  if (from == "rgb") return to == "cmyk" ? "dto.cvt" : to == "rgb" ? "itd.cvt" : "rtl.cvt";
  if (from == "cmyk") return to == "rgb" ? "otd.cvt" : "ctl.cvt";
  return to == "cmyk" ? "ltc.cvt" : "ltr.cvt";
}

// Refuses a profile that cannot serve the side of the table it is on: an RGB side is
// evaluated as a display profile, a CMYK side as an output profile. `shown` names the profile
// as the user knows it.
void RequireSide(const std::string& profile, const std::string& space, const std::string& shown) {
  const int kind = space == "rgb" ? colour_system::kDisplayKind : colour_system::kOutputKind;
  const std::string problem = colour_system::RoleProblem(profile, kind);
  if (!problem.empty()) {
    throw UsageError(shown + " cannot serve as the " + space + " profile: " + problem);
  }
}

// The folder holding the table from `first` to `second`, building it on first use. The
// library loads "otd.cvt" and "dto.cvt" of a folder together, so the direction's table
// stands beside a copy of the system's other one.
std::string CachedTableFolder(const Context& context, const TableRequest& request,
                              const std::string& first, const std::string& second) {
  // Tables cached by an earlier evaluation of the profiles (before XYZ lookup tables were
  // evaluated through their encoding) live under other names and are not reused.
  const std::string folder = CacheFolder() + "/" + Digest(ReadFileBytes(first)) + "_" +
                             Digest(ReadFileBytes(second)) + "_2";
  const bool cmykToRgb = request.from == "cmyk";
  const std::string table = folder + (cmykToRgb ? "/otd.cvt" : "/dto.cvt");
  const std::string other = folder + (cmykToRgb ? "/dto.cvt" : "/otd.cvt");
  MakeFolder(folder);
  if (!Exists(table)) {
    imagefiles::ReplacedFile file(table);
    if (ICM_ColorTransfer(context.colourFolder.c_str(), first.c_str(), second.c_str(),
                          file.TemporaryPath().c_str()) != 1) {
      throw std::runtime_error("no table could be built from " + first + " to " + second);
    }
    struct stat info {};
    if (::stat(file.TemporaryPath().c_str(), &info) != 0 || info.st_size == 0) {
      throw std::runtime_error("the library builds no " + request.from + " to " + request.to +
                               " table from " + first + " to " + second);
    }
    file.Commit();
  }
  if (!Exists(other)) {
    const std::string systemFolder = context.tableFolder.value_or(context.colourFolder);
    const std::string name = cmykToRgb ? "dto.cvt" : "otd.cvt";
    WriteFileBytes(other, ReadFileBytes(platform::JoinPath(systemFolder, name)));
  }
  return folder;
}

// A grey profile on the RGB side stands for the RGB profile of its neutral axis, kept in the
// cache (grey images are read as RGB with equal samples). Any other profile stands for itself;
// so does a grey one that cannot be derived, which RequireSide then refuses with the reason.
std::string RgbSide(const std::string& profile) {
  if (colour_system::ReadProfileSummary(profile).colourSpace != icc::MakeSignature("GRAY")) {
    return profile;
  }
  const std::string derived = CacheFolder() + "/" + Digest(ReadFileBytes(profile)) + "-rgb.icc";
  if (Exists(derived) || colour_system::WriteRgbFromGrey(profile, derived)) {
    return derived;
  }
  return profile;
}

void LoadFromProfiles(const Context& context, const TableRequest& request,
                      const std::string& given, const std::string& second,
                      const std::string& firstShown) {
  const std::string first = request.from == "rgb" ? RgbSide(given) : given;
  RequireSide(first, request.from, firstShown);
  RequireSide(second, request.to, second);
  const std::string folder = CachedTableFolder(context, request, first, second);
  if (LoadTableByPath(folder.c_str()) != 1) {
    throw std::runtime_error("the table in " + folder + " does not load");
  }
}

// A registered profile's bytes; none when it is not registered or cannot be read, since a
// conversion does not need them.
std::vector<uint8_t> ReadIfPresent(const std::string& path) {
  if (path.empty() || !Exists(path)) return {};
  return ReadFileBytes(path);
}

}  // namespace

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot open " + path);
  // A file of known size in one read; anything else (a pipe) byte by byte.
  const std::streamoff size = in.tellg();
  if (size < 0 || !in.seekg(0)) {
    in.clear();
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::string CacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  std::string root;
  // A relative XDG_CACHE_HOME is passed over in favour of HOME, not reported as an error.
  if (xdg != nullptr && xdg[0] == '/') {
    root = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      throw std::runtime_error("neither XDG_CACHE_HOME nor HOME names a cache folder");
    }
    root = std::string(home) + "/.cache";
  }
  MakeFolder(root);
  const std::string folder = root + "/tintara";
  MakeFolder(folder);
  return folder;
}

PreparedTable PrepareTable(const Context& context, const TableRequest& request) {
  const bool byProfiles = (request.from == "cmyk" && request.to == "rgb") ||
                          (request.from == "rgb" && request.to == "cmyk");
  PreparedTable prepared;
  if (request.sourceProfile) {
    if (!byProfiles) {
      throw UsageError("--source-profile and --dest-profile are for cmyk to rgb and rgb to cmyk");
    }
    LoadFromProfiles(context, request, *request.sourceProfile, *request.destProfile,
                     *request.sourceProfile);
    prepared.profile = ReadFileBytes(*request.destProfile);
    return prepared;
  }
  // The profiles the system's table was built from; tables older than the record fall back on
  // the registered defaults for choosing a table, but never for tagging an output.
  const std::string tableFolder = context.tableFolder.value_or(context.colourFolder);
  const char* const table = TableName(request.from, request.to);
  const std::optional<colour_system::TableSources> recorded =
      colour_system::TableProfiles::Read(tableFolder, context.colourFolder).Find(table);
  const Registered registered = ReadRegistered(context);
  auto registeredFor = [&](const std::string& space) {
    return space == "rgb" ? registered.display : space == "cmyk" ? registered.output : "";
  };
  const std::string tableSource = recorded ? recorded->source : registeredFor(request.from);
  const std::string tableDestination =
      recorded ? recorded->destination : registeredFor(request.to);

  const std::vector<uint8_t> sourceBytes = ReadIfPresent(tableSource);
  bool embeddedDiffers = !request.embeddedProfile.empty() && !sourceBytes.empty() &&
                         request.embeddedProfile != sourceBytes;
  if (embeddedDiffers && !byProfiles) {
    std::fprintf(stderr,
                 "tintara: the profile embedded in %s is not used for %s to %s; the system's "
                 "table converts it\n",
                 request.inputName.c_str(), request.from.c_str(), request.to.c_str());
    embeddedDiffers = false;
  }
  if (embeddedDiffers) {
    const std::string stored = CacheFolder() + "/" + Digest(request.embeddedProfile) + ".icc";
    if (!Exists(stored)) WriteFileBytes(stored, request.embeddedProfile);
    LoadFromProfiles(context, request, stored, tableDestination,
                     "the profile embedded in " + request.inputName);
    prepared.profile = ReadFileBytes(tableDestination);
    return prepared;
  }
  ConversionRequest conversion{};
  conversion.tableFolder = context.tableFolder ? context.tableFolder->c_str() : nullptr;
  conversion.hostFolder = context.hostFolder.c_str();
  uint16_t status = 0;
  if (request.convert(INITIALIZE, &conversion, &status) != 1) {
    throw std::runtime_error("loading the table failed");
  }
  if (status != STATUS_DONE) {
    throw std::runtime_error("the " + request.from + " to " + request.to + " table is not loaded");
  }
  if (request.to == "lab") return prepared;
  const std::string tablePath = platform::JoinPath(tableFolder, table);
  if (!recorded) {
    prepared.unknownProfile = tablePath + " has no record of the profiles it was built from";
  } else if (!Exists(recorded->destination)) {
    prepared.unknownProfile = "the profile " + tablePath + " was built for, " +
                              recorded->destination + ", is gone";
  } else {
    prepared.profile = ReadFileBytes(recorded->destination);
  }
  return prepared;
}

}  // namespace cli
