#pragma once
// What the file-open part of the profile folder dialog lists: the files of a folder that
// match a filter such as "*.icm;*.icp" (without regard to case, as file names were matched
// where the filter comes from), its subfolders, and the places a user keeps files on this
// system: "/", the home folder and mounted media.

#include <string>
#include <string_view>
#include <vector>

namespace selection {

// True when `name` matches one of the ";"-separated patterns; "*" stands for any run of
// characters and "?" for one. Letters match without regard to case.
bool MatchesFilter(std::string_view name, std::string_view filter);

// Names of the regular files in `folder` that match the filter, sorted. Empty when the
// folder cannot be read.
std::vector<std::string> MatchingFiles(const std::string& folder, std::string_view filter);

// Names of the folders in `folder`, sorted, leaving out hidden ones (a leading "."). Empty
// when the folder cannot be read.
std::vector<std::string> Subfolders(const std::string& folder);

// "/", the home folder (HOME, when it names a folder), the folders of the user's own profiles
// ($XDG_DATA_HOME/icc, ~/.color/icc, those that exist), then the mount points under /media,
// /mnt and /run/media that the mount table `mounts` lists (the text of /proc/mounts), each
// once, in this order.
std::vector<std::string> Places(std::string_view mounts);
// The places of this system, from /proc/mounts.
std::vector<std::string> SystemPlaces();

// The folder and each of its ancestors, from "/" down to the folder itself.
std::vector<std::string> FolderChain(const std::string& folder);

}  // namespace selection
