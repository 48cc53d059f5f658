#pragma once
// The sweep over the profiles installed on the system (icc-profiles-free, colord-data,
// ghostscript's and ArgyllCMS's): each profile is registered with tintara in the role its
// device class gives; one that registers has the tables rebuilt with it in that role and
// converts a 9^3 RGB and a 6^4 CMYK grid through them with `tintara convert --values`. Little
// CMS converts the same grids between the same profiles (relative colorimetric, no black-point
// compensation, unoptimised), and the two results are compared in CIEDE2000, device values
// taken to Lab through the destination profile by Little CMS. Little CMS also says, from its
// own reading of the profile, whether the profile can serve the role at all.

#include <lcms2.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// One profile of the sweep.
struct SweepProfile {
  std::string path;
  std::string role;  // "input", "display", "output", or "" for another device class
};

// Every ".icc" and ".icm" file under the folders that hold system profiles, in path order.
inline std::vector<SweepProfile> SweepProfiles() {
  namespace fs = std::filesystem;
  std::vector<SweepProfile> profiles;
  for (const char* folder : {"/usr/share/color/icc", "/usr/share/color/argyll/ref"}) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      std::string extension = entry.path().extension().string();
      for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!entry.is_regular_file() || (extension != ".icc" && extension != ".icm")) continue;
      SweepProfile profile{entry.path().string(), ""};
      if (cmsHPROFILE h = cmsOpenProfileFromFile(profile.path.c_str(), "r")) {
        const cmsProfileClassSignature c = cmsGetDeviceClass(h);
        profile.role = c == cmsSigInputClass     ? "input"
                       : c == cmsSigDisplayClass ? "display"
                       : c == cmsSigOutputClass  ? "output"
                                                 : "";
        cmsCloseProfile(h);
      }
      profiles.push_back(profile);
    }
  }
  std::sort(profiles.begin(), profiles.end(),
            [](const SweepProfile& a, const SweepProfile& b) { return a.path < b.path; });
  return profiles;
}

// Whether Little CMS reads the profile as one that can serve the role: RGB with a matrix and
// tone curves (display; input also with a forward table), or CMYK with tables both ways for
// the header's rendering intent (output).
inline bool PeerSaysServes(const SweepProfile& profile) {
  cmsHPROFILE h = cmsOpenProfileFromFile(profile.path.c_str(), "r");
  if (h == nullptr) return false;
  const cmsColorSpaceSignature space = cmsGetColorSpace(h);
  const cmsUInt32Number intent = cmsGetHeaderRenderingIntent(h) <= 2 ? cmsGetHeaderRenderingIntent(h) : 0;
  bool serves = false;
  if (profile.role == "display") {
    serves = space == cmsSigRgbData && cmsIsMatrixShaper(h);
  } else if (profile.role == "input") {
    serves = space == cmsSigRgbData &&
             (cmsIsMatrixShaper(h) || cmsIsCLUT(h, intent, LCMS_USED_AS_INPUT));
  } else if (profile.role == "output") {
    serves = space == cmsSigCmykData && cmsIsCLUT(h, intent, LCMS_USED_AS_INPUT) &&
             cmsIsCLUT(h, intent, LCMS_USED_AS_OUTPUT);
  }
  cmsCloseProfile(h);
  return serves;
}

// Why a display profile's colours lie where the tables' fixed encodings cannot follow them
// closely, as Little CMS reads the profile; empty when they do not. The tables hold L* as a
// whole number (0 for Y <= 0.0001) and invert the tone curves at 256 levels with truncation, so
// a primary darker than Y 0.001 or a tone curve that is linear near black loses more there.
inline std::string EncodingLimit(const std::string& path) {
  cmsHPROFILE h = cmsOpenProfileFromFile(path.c_str(), "r");
  if (h == nullptr) return {};
  std::string limit;
  const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                        cmsSigBlueColorantTag};
  const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(h, colorants[c]));
    if (xyz != nullptr && xyz->Y < 0.001) limit = "a primary darker than Y 0.001";
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(h, curves[c]));
    if (curve != nullptr && cmsEvalToneCurveFloat(curve, 16.0f / 255.0f) > 0.03f) {
      limit = "a tone curve linear near black";
    }
  }
  cmsCloseProfile(h);
  return limit;
}

struct Run {
  int exit = -1;
  std::string out, err;
};

inline std::string SweepQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a command line through the shell, stdout and stderr apart (stderr through `errFile`).
inline Run RunCommand(const std::string& command, const std::string& errFile) {
  Run run;
  std::FILE* pipe = ::popen((command + " 2>" + SweepQuote(errFile)).c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errFile);
  run.err.assign(std::istreambuf_iterator<char>(err), {});
  return run;
}

// The node values of an n-level grid axis: round(255 i / (n - 1)).
inline std::vector<std::uint8_t> GridSamples(int levels, int channels) {
  std::vector<std::uint8_t> samples;
  int count = 1;
  for (int c = 0; c < channels; ++c) count *= levels;
  for (int i = 0; i < count; ++i) {
    int rest = i;
    std::vector<std::uint8_t> colour(channels);
    for (int c = channels; c-- > 0;) {
      colour[c] = static_cast<std::uint8_t>((255 * (rest % levels) + (levels - 1) / 2) / (levels - 1));
      rest /= levels;
    }
    samples.insert(samples.end(), colour.begin(), colour.end());
  }
  return samples;
}

// Little CMS from one profile to another over the values (`count` colours), relative
// colorimetric and unoptimised; false when either profile or the transform cannot be made.
inline bool PeerTransform(cmsHPROFILE from, cmsUInt32Number fromType, cmsHPROFILE to,
                          cmsUInt32Number toType, const void* in, void* out, std::size_t count) {
  cmsHTRANSFORM t = from && to ? cmsCreateTransform(from, fromType, to, toType,
                                                    INTENT_RELATIVE_COLORIMETRIC,
                                                    cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE)
                               : nullptr;
  if (from) cmsCloseProfile(from);
  if (to) cmsCloseProfile(to);
  if (t == nullptr) return false;
  cmsDoTransform(t, in, out, static_cast<cmsUInt32Number>(count));
  cmsDeleteTransform(t);
  return true;
}

// Little CMS between two profiles, 8 bits each side; empty when it cannot convert.
inline std::vector<std::uint8_t> PeerConvert(const std::string& from, cmsUInt32Number fromType,
                                             const std::string& to, cmsUInt32Number toType,
                                             const std::vector<std::uint8_t>& in) {
  const std::size_t count = in.size() / T_CHANNELS(fromType);
  std::vector<std::uint8_t> out(count * T_CHANNELS(toType));
  if (!PeerTransform(cmsOpenProfileFromFile(from.c_str(), "r"), fromType,
                     cmsOpenProfileFromFile(to.c_str(), "r"), toType, in.data(), out.data(),
                     count)) {
    out.clear();
  }
  return out;
}

// Device values to Lab through the profile, by Little CMS; empty when it cannot convert.
inline std::vector<cmsCIELab> PeerLab(const std::string& profile, cmsUInt32Number type,
                                      const std::vector<std::uint8_t>& in) {
  const std::size_t count = in.size() / T_CHANNELS(type);
  std::vector<cmsCIELab> out(count);
  if (!PeerTransform(cmsOpenProfileFromFile(profile.c_str(), "r"), type,
                     cmsCreateLab4Profile(nullptr), TYPE_Lab_DBL, in.data(), out.data(), count)) {
    out.clear();
  }
  return out;
}

struct DeltaE {
  double mean = 0, p95 = 0, max = 0;
  std::size_t count = 0;
};

inline DeltaE CompareInLab(const std::vector<cmsCIELab>& a, const std::vector<cmsCIELab>& b) {
  DeltaE result;
  if (a.empty() || a.size() != b.size()) return result;
  std::vector<double> d(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) d[i] = cmsCIE2000DeltaE(&a[i], &b[i], 1, 1, 1);
  std::sort(d.begin(), d.end());
  for (double v : d) result.mean += v;
  result.mean /= static_cast<double>(d.size());
  result.p95 = d[(d.size() * 95 + 99) / 100 - 1];
  result.max = d.back();
  result.count = d.size();
  return result;
}

// The bytes `tintara convert --values` printed, one colour a line.
inline std::vector<std::uint8_t> ParseValues(const std::string& text) {
  std::vector<std::uint8_t> values;
  std::istringstream in(text);
  int v;
  while (in >> v) values.push_back(static_cast<std::uint8_t>(v));
  return values;
}

// One direction of a swept profile.
struct SweepDirection {
  std::string name;  // "rgb->cmyk" or "cmyk->rgb"
  DeltaE deltaE;
  std::string failure;  // what went wrong on our side, empty when it converted
};

struct SweepResult {
  bool registered = false;
  std::string refusal;  // tintara's message when it refused the profile
  std::vector<SweepDirection> directions;
};

// The sweep of one profile. `tintara` is the program, `colourFolder` a colour folder (copied to
// `work`), `work` an empty scratch folder. The system's display and output profiles of the
// colour folder stand on the other side of the conversions.
inline SweepResult SweepOne(const std::string& tintara, const std::string& colourFolder,
                            const std::string& work, const SweepProfile& profile) {
  namespace fs = std::filesystem;
  SweepResult result;
  const std::string colour = work + "/color", tables = work + "/tables", err = work + "/stderr";
  fs::create_directories(tables);
  fs::copy(colourFolder, colour, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const std::string base = SweepQuote(tintara) + " --quiet --colour-folder " + SweepQuote(colour);
  Run add = RunCommand(base + " config add --place head " + SweepQuote(profile.path), err);
  if (add.exit != 0) {
    result.refusal = add.err;
    while (!result.refusal.empty() && result.refusal.back() == '\n') result.refusal.pop_back();
    return result;
  }
  result.registered = true;
  if (profile.role == "input") return result;  // no conversion runs through the input table
  const Run built = RunCommand(base + " --table-folder " + SweepQuote(tables) + " build-tables", err);
  const std::string display = profile.role == "display" ? profile.path : colour + "/Gendisp7.icm";
  const std::string output = profile.role == "output" ? profile.path : colour + "/Jpnl34m7.icm";
  struct Way {
    const char* name;
    const char* from;
    const char* to;
    int levels, inChannels;
    cmsUInt32Number inType, outType;
    std::string source, destination;
  };
  const Way ways[] = {
      {"rgb->cmyk", "rgb", "cmyk", 9, 3, TYPE_RGB_8, TYPE_CMYK_8, display, output},
      {"cmyk->rgb", "cmyk", "rgb", 6, 4, TYPE_CMYK_8, TYPE_RGB_8, output, display},
  };
  for (const Way& way : ways) {
    SweepDirection direction{way.name, {}, {}};
    const std::vector<std::uint8_t> grid = GridSamples(way.levels, way.inChannels);
    std::string command = base + " --table-folder " + SweepQuote(tables) + " convert --from " +
                          way.from + " --to " + way.to + " --values";
    for (std::uint8_t v : grid) command += " " + std::to_string(v);
    const Run converted = built.exit == 0 ? RunCommand(command, err) : built;
    const std::vector<std::uint8_t> ours = ParseValues(converted.out);
    const std::vector<std::uint8_t> peer =
        PeerConvert(way.source, way.inType, way.destination, way.outType, grid);
    if (converted.exit != 0 || ours.size() != peer.size()) {
      direction.failure = converted.err.empty() ? "no values" : converted.err;
    } else {
      direction.deltaE = CompareInLab(PeerLab(way.destination, way.outType, ours),
                                      PeerLab(way.destination, way.outType, peer));
    }
    result.directions.push_back(direction);
  }
  return result;
}

}  // namespace test_support
