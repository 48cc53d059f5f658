/*
 * Works out the colour folders from two starting points, the place this library's code was loaded
 * from and the user's environment, and builds the user's folder from the shared one. The lookups
 * answer an empty string for a folder that cannot be found, and callers test for that before
 * joining paths. PrepareUserColourFolder brings both sides together: it fills a temporary folder
 * next to the final one and renames it into place. Nothing is cached, so each call looks at the
 * environment and the disk afresh.
 */
#include "platform/UserColourFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/FrontEnd.h"
#include "platform/Path.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string OwnFolder() {
  // The address of a function defined here stands for this library's code, so the answer does not
  // depend on the working folder.
  return FolderOfCode(reinterpret_cast<const void*>(&SharedColourFolder));
}

std::string RealPath(std::string_view path) {
  std::error_code error;
  // canonical fails for a path that does not exist, so a missing folder gives the empty string.
  const fs::path real = fs::canonical(fs::path(path), error);
  return error ? std::string() : real.string();
}

std::string Home() {
  const char* home = std::getenv("HOME");
  // An empty or relative HOME is passed over in favour of the password database.
  if (home != nullptr && home[0] == '/') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/' ? user->pw_dir : "";
}

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const std::string home = Home();
  return home.empty() ? std::string() : home + "/.local/share";
}

// Copies every file of the shared folder but its lock file into `folder`, writable by the user.
bool CopyFolder(const std::string& shared, const std::string& folder, std::error_code& error) {
  for (const fs::directory_entry& entry : fs::directory_iterator(shared, error)) {
    const std::string name = entry.path().filename().string();
    // Subfolders are skipped too, so the copy is flat.
    if (name == "ColorSys.lck" || name.front() == '.' || !entry.is_regular_file(error)) continue;
    const fs::path copy = fs::path(folder) / name;
    if (!fs::copy_file(entry.path(), copy, error)) return false;
    // The shared files may be read-only and a copy can take over their permissions; the owner's
    // bits are added to whatever is there.
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    error);
    if (error) return false;
  }
  return !error;
}

}  // namespace

std::string SharedColourFolder() {
  const std::string own = OwnFolder();
  if (own.empty()) return {};
  const std::string shared = NormalizePath(JoinPath(own, TINTARA_CODE_TO_COLOUR));
  std::error_code error;
  return fs::is_directory(shared, error) ? shared : std::string();
}

bool IsInstalledHostFolder(std::string_view hostFolder) {
  if (SharedColourFolder().empty()) return false;
  const std::string host = RealPath(hostFolder);
  // Must come before the comparisons: a missing own folder also resolves to an empty string and
  // would match.
  if (host.empty()) return false;
  const std::string own = OwnFolder();
  return host == RealPath(own) || host == RealPath(JoinPath(own, TINTARA_CODE_TO_BIN));
}

std::string UserColourFolder() {
  const std::string data = DataHome();
  return data.empty() ? std::string() : data + "/tintara/color";
}

std::string PrepareUserColourFolder(std::string& reason) {
  const std::string folder = UserColourFolder();
  if (folder.empty()) {
    reason = "neither XDG_DATA_HOME nor HOME names a folder";
    return {};
  }
  std::error_code error;
  // An existing folder is returned as it is; later changes in the shared one are not merged in.
  if (fs::is_directory(folder, error)) return folder;
  const std::string shared = SharedColourFolder();
  const fs::path parent = fs::path(folder).parent_path();
  fs::create_directories(parent, error);
  if (error) {
    reason = "cannot make " + parent.string() + ": " + error.message();
    return {};
  }
  // A sibling of the final folder, so that the rename need not cross file systems. mkdtemp writes
  // the chosen name over the X's in this string.
  std::string temporary = (parent / ".color-XXXXXX").string();
  if (::mkdtemp(temporary.data()) == nullptr) {
    reason = "cannot make a folder in " + parent.string() + ": " + std::strerror(errno);
    return {};
  }
  if (!CopyFolder(shared, temporary, error)) {
    // Built before the clean-up, which overwrites error.
    reason = "cannot copy " + shared + ": " + error.message();
    fs::remove_all(temporary, error);
    return {};
  }
  fs::rename(temporary, folder, error);
  if (error) {
    // Another program made the folder first: its copy is as good as ours.
    std::error_code ignored;
    // A separate error code keeps the rename's own error for the message below.
    fs::remove_all(temporary, ignored);
    if (!fs::is_directory(folder, ignored)) {
      reason = "cannot make " + folder + ": " + error.message();
      return {};
    }
  }
  return folder;
}

std::vector<std::string> UserProfileFolders() {
  std::vector<std::string> folders;
  const std::string data = DataHome();
  const std::string home = Home();
  for (const std::string& folder :
       {data.empty() ? std::string() : data + "/icc", home.empty() ? std::string() : home + "/.color/icc"}) {
    std::error_code error;
    if (!folder.empty() && fs::is_directory(folder, error)) folders.push_back(folder);
  }
  return folders;
}

}  // namespace platform
