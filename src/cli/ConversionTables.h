#pragma once
// Which table a conversion goes through, loaded into the library before the first band: the
// system's table of the direction, or one built by the library's transfer from two profiles
// (chosen on the command line, or the input's embedded profile against the one the system's
// table was built from) and kept in the user's cache folder by the profiles' digests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/BandConverter.h"
#include "cli/Command.h"

namespace cli {

struct TableRequest {
  std::string from;  // rgb, cmyk or lab
  std::string to;
  DirectionExport convert = nullptr;
  std::optional<std::string> sourceProfile;  // both or neither
  std::optional<std::string> destProfile;
  std::vector<uint8_t> embeddedProfile;  // the input's, empty when none or ignored
  std::string inputName;                 // for messages
};

struct PreparedTable {
  // The profile the table converts to, which the output should carry (empty for Lab).
  std::vector<uint8_t> profile;
  // Why that profile is not known (the system's table has no record of it, or it is gone);
  // empty when it is.
  std::string unknownProfile;
};

// Loads the table and tells the profile of its output. Throws UsageError or
// std::runtime_error.
PreparedTable PrepareTable(const Context& context, const TableRequest& request);

// The cache folder, "$XDG_CACHE_HOME/tintara" or "$HOME/.cache/tintara", made when missing.
std::string CacheFolder();

std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace cli
