/*
 * Lists what a file-open dialog shows: matching files, subfolders, the places a user keeps files,
 * and a folder's chain of ancestors. Both folder listings go through one helper, which collects
 * and sorts the names a caller's test keeps. The functions share no state and read the disk anew
 * on each call. File system errors go into error codes rather than exceptions, so a folder that
 * cannot be opened yields an empty list.
 */
#include "select/FileBrowser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/UserColourFolder.h"

namespace selection {
namespace {

namespace fs = std::filesystem;

bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Iterative wildcard match with one backtracking point, the last "*" seen.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // For "a.icm" against "*.icm" the star sets starAt to 0 and resumeAt to 0. "." then fails on
  // "a", so p returns to 1 and n moves to 1, from where the rest matches.
  std::size_t n = 0, p = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      // The last star swallows one more character on each retry, so resumeAt only grows and the
      // loop ends.
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so whatever is left of the pattern may be stars and nothing else.
  return p == pattern.size();
}

template <typename Keep>
std::vector<std::string> Names(const std::string& folder, Keep keep) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  // An error while stepping ends the loop as well, and the names found so far are still returned.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (keep(*it, name)) names.push_back(name);
  }
  // Directory iteration has no defined order, so the sort is what makes the list stable.
  std::sort(names.begin(), names.end());
  return names;
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool UnderMediaFolder(std::string_view point) {
  for (std::string_view root : {"/media/", "/mnt/", "/run/media/"})
    if (point.starts_with(root) && point.size() > root.size()) return true;
  return false;
}

// /proc/mounts writes blanks, tabs, newlines and backslashes in a mount point as octal escapes.
std::string Unescape(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank. The skip of three plus the loop's own step
      // passes all four characters.
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

}  // namespace

bool MatchesFilter(std::string_view name, std::string_view filter) {
  while (true) {
    const std::size_t end = filter.find(';');
    // For the last pattern `end` is npos, and substr then takes all that remains.
    if (MatchesPattern(name, filter.substr(0, end))) return true;
    if (end == std::string_view::npos) return false;
    filter.remove_prefix(end + 1);
  }
}

std::vector<std::string> MatchingFiles(const std::string& folder, std::string_view filter) {
  return Names(folder, [&](const fs::directory_entry& entry, const std::string& name) {
    std::error_code error;
    return entry.is_regular_file(error) && MatchesFilter(name, filter);
  });
}

std::vector<std::string> Subfolders(const std::string& folder) {
  return Names(folder, [](const fs::directory_entry& entry, const std::string& name) {
    std::error_code error;
    return name[0] != '.' && entry.is_directory(error);
  });
}

std::vector<std::string> Places(std::string_view mounts) {
  std::vector<std::string> places{"/"};
  const auto add = [&](const std::string& place) {
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  };
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/' && IsFolder(home))
    add(fs::path(home).lexically_normal().string());
  for (const std::string& folder : platform::UserProfileFolders()) add(folder);
  std::istringstream lines{std::string(mounts)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, point;
    if (!(fields >> device >> point)) continue;
    // Unescaping has to follow the split into fields, since a decoded blank would cut the mount
    // point short.
    point = Unescape(point);
    if (UnderMediaFolder(point)) add(point);
  }
  return places;
}

std::vector<std::string> SystemPlaces() {
  std::ifstream file("/proc/mounts");
  std::ostringstream text;
  // If the mount table cannot be read, the text stays empty and Places still gives its fixed
  // folders.
  text << file.rdbuf();
  return Places(text.str());
}

std::vector<std::string> FolderChain(const std::string& folder) {
  std::vector<std::string> chain;
  fs::path path = fs::path(folder).lexically_normal();
  // "/usr/share/" has an empty last component; its parent is "/usr/share", which keeps the folder
  // from appearing twice in the chain.
  if (path.has_filename() == false && path != path.root_path()) path = path.parent_path();
  for (fs::path at = path;; at = at.parent_path()) {
    chain.push_back(at.string());
    // The root is its own parent, which ends the walk: "/usr/share" gives "/usr/share", "/usr",
    // "/", reversed afterwards.
    if (at == at.parent_path() || at.empty()) break;
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace selection
