#include "output/Gamut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "output/ParallelRows.h"
#include "output/PrintDCR.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/FrontEnd.h"
#include "platform/ReplacingFile.h"
#include "resources/StringTable.h"

namespace output {
namespace {

// The companion's only line: a version of the table's computation, the digest of the
// measurements and the digest of the cache's bytes.
constexpr const char* kDigestTag = "tintara-gamut 2 ";
constexpr std::size_t kDigestLineLength = 16 + 16 + 1 + 16 + 1;

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325u;

void AddBytes(std::uint64_t& hash, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3u;
  }
}

std::string Hex(std::uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// True when the companion holds `line`.
bool CompanionHolds(const std::string& companion, const std::string& line) {
  platform::File file;
  if (!file.Open(companion, platform::File::Mode::kRead)) return false;
  char text[kDigestLineLength + 1];
  const std::size_t length = file.Read(text, sizeof text);
  return length == line.size() && std::memcmp(text, line.data(), length) == 0;
}

// The cache's bytes (at most a table's) into `table` when its companion names these
// measurements and these very bytes; false when it must be computed.
bool ReadCache(const CPrintDCR& printer, std::uint8_t* table) {
  platform::File cache;
  if (!cache.Open(printer.gamutCache, platform::File::Mode::kRead)) return false;
  std::vector<std::uint8_t> stored(GamutInfo::kTableSize);
  stored.resize(cache.Read(stored.data(), stored.size()));
  if (!CompanionHolds(printer.gamutCache + kGamutDigestSuffix,
                      GamutCompanionLine(printer, stored.data(), stored.size()))) {
    return false;
  }
  if (stored.size() < GamutInfo::kTableSize) {
    platform::WarnShortRead(printer.gamutCache, stored.size(), GamutInfo::kTableSize,
                            "the rest of the table is 0");
  }
  std::copy(stored.begin(), stored.end(), table);
  return true;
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
  // Rows cost unevenly, so each is split in parts of 36 hues for the threads to share; the
  // progress moves once a row, as each row completes.
  constexpr int kParts = 10;
  constexpr int kPartHues = GamutInfo::kHues / kParts;
  static_assert(kParts * kPartHues == GamutInfo::kHues);
  const auto part = [&](int n) {
    const int l = n / kParts;
    float lc = static_cast<float>(l);
    if (lc > gamut.maxLightness) lc = gamut.maxLightness;
    if (lc < gamut.minLightness) lc = gamut.minLightness;
    for (int h = n % kParts * kPartHues, end = h + kPartHues; h < end; ++h) {
      table[l * GamutInfo::kHues + h] = MaxPrintableChroma(printer, lc, h);
    }
  };
  ForEachRow(GamutInfo::kRows * kParts, printer.threads, part, [&](int n) {
    if (n % kParts != kParts - 1) return;
    progress.SetPosition(static_cast<std::uint16_t>(n / kParts * GamutInfo::kHues));
  });
}

// Replaces the cache and then its companion, each whole. Whatever stops in between, the
// companion does not name a cache it was not written for, since it names the cache's bytes.
bool WriteCache(const std::string& path, const std::uint8_t* table, const std::string& line) {
  const auto replace = [](const std::string& target, const void* bytes, std::size_t size) {
    platform::ReplacingFile file;
    if (!file.Open(target)) return false;
    file.Write(bytes, size);
    file.Commit();
    return true;
  };
  try {
    return replace(path, table, GamutInfo::kTableSize) &&
           replace(path + kGamutDigestSuffix, line.data(), line.size());
  } catch (const platform::FileException&) {
    return false;
  }
}

}  // namespace

std::string GamutDigest(const CPrintDCR& printer) {
  std::uint64_t hash = kFnvOffset;
  auto add = [&hash](float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    AddBytes(hash, bytes, sizeof bytes);
  };
  for (int e = 0; e < CPrintDCR::kSampleCount; ++e) {
    add(printer.samples[e].x);
    add(printer.samples[e].y);
    add(printer.samples[e].z);
  }
  add(printer.gamutInfo->minLightness);
  add(printer.gamutInfo->maxLightness);
  return Hex(hash);
}

std::string GamutCompanionLine(const CPrintDCR& printer, const std::uint8_t* cache,
                               std::size_t size) {
  std::uint64_t hash = kFnvOffset;
  AddBytes(hash, cache, size);
  return kDigestTag + GamutDigest(printer) + " " + Hex(hash) + "\n";
}

int ComputeGamut(CPrintDCR& printer, platform::ProgressWindow& progress) {
  GamutInfo& gamut = *printer.gamutInfo;
  gamut.chroma = nullptr;
  gamut.chromaTable = platform::MemoryBlock::Allocate(GamutInfo::kTableSize);
  auto* table = static_cast<std::uint8_t*>(gamut.chromaTable ? gamut.chromaTable.Lock() : nullptr);
  if (table == nullptr) {
    gamut.chromaTable.Free();
    platform::ShowMessage(resources::kNoEnoughMemory, platform::Icon::kExclamation,
                          platform::Buttons::kOk);
    return 0;
  }
  gamut.chroma = table;

  if (ReadCache(printer, table)) return 1;

  Compute(printer, table, progress);
  if (!WriteCache(printer.gamutCache, table,
                  GamutCompanionLine(printer, table, GamutInfo::kTableSize))) {
    platform::ShowMessage(resources::kWriteFileError,
                          platform::LoadText(resources::kWriteFileError) + printer.gamutCache,
                          platform::Icon::kExclamation, platform::Buttons::kOk);
  }
  return 1;
}

}  // namespace output
