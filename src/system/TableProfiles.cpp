/*
 * Keeps the tab-separated record of which profiles each conversion table was built from. In memory
 * all paths set or read are meant to be full ones: Set makes them absolute, Read resolves stored
 * ones against the colour folder, and Write turns them back into the stored form. Set changes only
 * the object, so an update is a Read, one or more Sets and a Write on the same table folder.
 * SourcesOfTable stands apart from the record and derives a table's two profiles from those of a
 * build.
 */
#include "system/TableProfiles.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/Exception.h"
#include "platform/Path.h"
#include "platform/ReplacingFile.h"

namespace colour_system {
namespace {

// The path made absolute against the working folder and normalized.
std::string AbsolutePath(std::string_view path) {
  // An empty path means the Lab side and must stay empty; joined to the working folder it would
  // turn into a real path.
  if (path.empty()) return {};
  std::string absolute(path);
  if (absolute[0] != '/' && absolute[0] != '\\') {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    // When the working folder cannot be found, the path stays relative and is only normalized.
    if (!error) absolute = platform::JoinPath(here.string(), absolute);
  }
  return platform::NormalizePath(absolute);
}

// As the record stores it: relative to the colour folder when inside it, else full.
std::string StoredPath(std::string_view path, const std::string& colourFolder) {
  return platform::PathInFolder(AbsolutePath(path), colourFolder);
}

bool Writable(std::string_view path) {
  // A tab would add a field and a line end would split the entry, so Read could not get the same
  // entry back.
  return path.find_first_of("\t\r\n") == path.npos;
}

}  // namespace

TableProfiles TableProfiles::Read(std::string_view tableFolder, std::string_view colourFolder) {
  TableProfiles record;
  const std::string folder = AbsolutePath(colourFolder);
  std::ifstream in(platform::ResolvePath(platform::JoinPath(tableFolder, kTableProfilesName)));
  for (std::string line; std::getline(in, line);) {
    const std::size_t first = line.find('\t');
    const std::size_t second = first == line.npos ? line.npos : line.find('\t', first + 1);
    // In "itd.cvt\ta\tb" the tabs are at 7 and 9 and the line is kept. An empty table name, fewer
    // than two tabs or a third tab skips it.
    if (first == 0 || second == line.npos || line.find('\t', second + 1) != line.npos) continue;
    // A table named on two lines keeps the later one.
    record.tables_[line.substr(0, first)] = {
        platform::PathFromFolder(std::string_view(line).substr(first + 1, second - first - 1),
                                 folder),
        platform::PathFromFolder(std::string_view(line).substr(second + 1), folder)};
  }
  return record;
}

std::optional<TableSources> TableProfiles::Find(std::string_view table) const {
  const auto found = tables_.find(table);
  if (found == tables_.end()) return std::nullopt;
  return found->second;
}

void TableProfiles::Set(std::string_view table, TableSources sources) {
  // Replaces any earlier entry. Relative paths are fixed against the working folder of this
  // moment, so a later change of folder does not affect them.
  tables_[std::string(table)] = {AbsolutePath(sources.source), AbsolutePath(sources.destination)};
}

SystemProfiles TableProfiles::Profiles() const {
  SystemProfiles profiles;
  // Two tables are enough: SourcesOfTable gives "itd.cvt" the input and display profiles and
  // "dto.cvt" the output profile as its destination.
  if (const std::optional<TableSources> itd = Find("itd.cvt")) {
    profiles.input = itd->source;
    profiles.display = itd->destination;
  }
  if (const std::optional<TableSources> dto = Find("dto.cvt")) profiles.output = dto->destination;
  return profiles;
}

bool TableProfiles::Write(std::string_view tableFolder, std::string_view colourFolder) const {
  const std::string folder = AbsolutePath(colourFolder);
  std::string text;
  for (const auto& [table, sources] : tables_) {
    // Drops just this table; the others are still written.
    if (!Writable(table) || !Writable(sources.source) || !Writable(sources.destination)) continue;
    text += table + '\t' + StoredPath(sources.source, folder) + '\t' +
            StoredPath(sources.destination, folder) + '\n';
  }
  return platform::ReplaceFileWith(platform::JoinPath(tableFolder, kTableProfilesName), text);
}

// Empty braces mark the Lab side: "ltr.cvt" goes from Lab to the display profile, "rtl.cvt" the
// other way.
std::optional<TableSources> SourcesOfTable(std::string_view table, const SystemProfiles& build) {
  if (table == "itd.cvt") return TableSources{build.input, build.display};
  if (table == "ltr.cvt") return TableSources{{}, build.display};
  if (table == "rtl.cvt") return TableSources{build.display, {}};
  if (table == "dto.cvt" || table == "rtr.tif") return TableSources{build.display, build.output};
  if (table == "ltc.cvt") return TableSources{{}, build.output};
  if (table == "ctl.cvt") return TableSources{build.output, {}};
  if (table == "otd.cvt") return TableSources{build.output, build.display};
  return std::nullopt;
}

}  // namespace colour_system
