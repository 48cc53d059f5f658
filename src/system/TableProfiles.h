#pragma once
// Which profiles each conversion table of a table folder was built from, kept beside the tables
// in "TableProfiles.txt": the table builder updates it for every table it writes, a conversion
// reads it to tag its output with the profile its table converts to, and the profile selection
// preselects the profiles of the current tables. Tables older than the record have no entry.
//
// The file is text, one line per table: the table's file name, its source profile and its
// destination profile, separated by tabs; an empty field is the Lab side of a table. A profile
// inside the colour folder is written relative to it, so that the folder can move; any other
// profile with its absolute path. Lines that do not hold three fields are skipped.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace colour_system {

inline constexpr char kTableProfilesName[] = "TableProfiles.txt";

struct TableSources {
  std::string source;       // absolute path, empty for Lab
  std::string destination;  // absolute path, empty for Lab
};

// The three profiles of a build, as the profile selection shows them.
struct SystemProfiles {
  std::string input;
  std::string display;
  std::string output;
};

class TableProfiles {
 public:
  // The record of `tableFolder`, with relative paths resolved against `colourFolder`. Empty
  // when the folder has none.
  static TableProfiles Read(std::string_view tableFolder, std::string_view colourFolder);

  // The sources of the table file `table` ("dto.cvt"), when recorded.
  std::optional<TableSources> Find(std::string_view table) const;
  void Set(std::string_view table, TableSources sources);
  bool Empty() const { return tables_.empty(); }

  // The profiles of the last build as far as the record knows them (an unknown one empty):
  // the input and display profiles of "itd.cvt" and the output profile of "dto.cvt".
  SystemProfiles Profiles() const;

  // Writes the record into `tableFolder`, paths inside `colourFolder` relative to it. A path
  // holding a tab or a line end cannot be written and its table is left out (its profile is
  // then unknown rather than wrong). False when the file cannot be written.
  bool Write(std::string_view tableFolder, std::string_view colourFolder) const;

 private:
  std::map<std::string, TableSources, std::less<>> tables_;
};

// The profiles each table of a build is converted from and to, by its file name, or nothing
// for a file that is no table of the builder.
std::optional<TableSources> SourcesOfTable(std::string_view table, const SystemProfiles& build);

}  // namespace colour_system
