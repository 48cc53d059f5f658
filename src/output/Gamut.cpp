#include "output/Gamut.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "output/PrintDCR.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"

namespace output {
namespace {

constexpr int kNoMemoryMessage = 2212;
constexpr int kWriteErrorMessage = 2213;
// The companion's only line: a version of the table's computation and the digest.
constexpr const char* kDigestTag = "tintara-gamut 1 ";
constexpr std::size_t kDigestLineLength = 16 + 16 + 1;

std::string DigestLine(const CPrintDCR& printer) {
  return kDigestTag + GamutDigest(printer) + "\n";
}

// True when the companion of the cache names these measurements.
bool CacheMatches(const std::string& companion, const std::string& line) {
  platform::File file;
  if (!file.Open(companion, platform::File::Mode::kRead)) return false;
  char text[kDigestLineLength + 1];
  const std::size_t length = file.Read(text, sizeof text);
  return length == line.size() && std::memcmp(text, line.data(), length) == 0;
}

// The largest whole chroma from 180 down to 1 that is printable at lightness lc and hue h.
std::uint8_t MaxPrintableChroma(const CPrintDCR& printer, float lc, int hue) {
  // LchToLab's arithmetic, with the hue's cosine and sine taken once for all chromas.
  LabColor unit;
  CDCR::LchToLab({lc, 1.0f, static_cast<float>(hue)}, unit);
  for (int c = GamutInfo::kMaxChroma; c >= 1; --c) {
    const float chroma = static_cast<float>(c);
    const LabColor lab{lc, chroma * unit.a, chroma * unit.b};
    if (lab.l < 0.0f || lab.l > 100.0f || lab.a < -128.0f || lab.a > 127.0f || lab.b < -128.0f ||
        lab.b > 127.0f) {
      continue;
    }
    if (printer.CheckGamut(lab) == CPrintDCR::kInGamut) return static_cast<std::uint8_t>(c);
  }
  return 0;
}

void Compute(const CPrintDCR& printer, std::uint8_t* table, platform::ProgressWindow& progress) {
  const GamutInfo& gamut = *printer.gamutInfo;
  for (int l = 0; l < GamutInfo::kRows; ++l) {
    float lc = static_cast<float>(l);
    if (lc > gamut.maxLightness) lc = gamut.maxLightness;
    if (lc < gamut.minLightness) lc = gamut.minLightness;
    for (int h = 0; h < GamutInfo::kHues; ++h) {
      table[l * GamutInfo::kHues + h] = MaxPrintableChroma(printer, lc, h);
    }
    progress.SetPosition(static_cast<std::uint16_t>(l * GamutInfo::kHues));
  }
}

// Writes the cache and then its companion; the companion is emptied first, so that an
// interrupted write never leaves a table that looks like it belongs to these measurements.
bool WriteCache(const std::string& path, const std::uint8_t* table, const std::string& line) {
  const std::string companion = path + kGamutDigestSuffix;
  try {
    platform::File file;
    if (!file.Open(companion, platform::File::Mode::kCreate)) return false;
    file.Close();
    if (!file.Open(path, platform::File::Mode::kCreate)) return false;
    file.Write(table, GamutInfo::kTableSize);
    file.Close();
    if (!file.Open(companion, platform::File::Mode::kCreate)) return false;
    file.Write(line.data(), line.size());
    file.Close();
  } catch (const platform::FileException&) {
    return false;
  }
  return true;
}

}  // namespace

std::string GamutDigest(const CPrintDCR& printer) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  auto add = [&hash](float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      hash ^= (bits >> (8 * i)) & 0xffu;
      hash *= 0x100000001b3u;
    }
  };
  for (int e = 0; e < CPrintDCR::kSampleCount; ++e) {
    add(printer.samples[e].x);
    add(printer.samples[e].y);
    add(printer.samples[e].z);
  }
  add(printer.gamutInfo->minLightness);
  add(printer.gamutInfo->maxLightness);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

int ComputeGamut(CPrintDCR& printer, platform::ProgressWindow& progress) {
  GamutInfo& gamut = *printer.gamutInfo;
  gamut.chroma = nullptr;
  gamut.chromaTable = platform::MemoryBlock::Allocate(GamutInfo::kTableSize);
  auto* table = static_cast<std::uint8_t*>(gamut.chromaTable ? gamut.chromaTable.Lock() : nullptr);
  if (table == nullptr) {
    gamut.chromaTable.Free();
    platform::ShowMessage(kNoMemoryMessage, platform::Icon::kExclamation, platform::Buttons::kOk);
    return 0;
  }
  gamut.chroma = table;

  const std::string line = DigestLine(printer);
  platform::File cache;
  if (CacheMatches(printer.gamutCache + kGamutDigestSuffix, line) &&
      cache.Open(printer.gamutCache, platform::File::Mode::kRead)) {
    cache.Read(table, GamutInfo::kTableSize);
    return 1;
  }

  Compute(printer, table, progress);
  if (!WriteCache(printer.gamutCache, table, line)) {
    platform::ShowMessage(kWriteErrorMessage,
                          platform::LoadText(kWriteErrorMessage) + printer.gamutCache,
                          platform::Icon::kExclamation, platform::Buttons::kOk);
  }
  return 1;
}

}  // namespace output
