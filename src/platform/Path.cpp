/*
 * Turns paths written with either separator and in any case into paths that open on a
 * case-sensitive file system, and finds the folders the program works from. NormalizePath works on
 * the text alone; ResolvePath starts from its result and consults the disk, one component at a
 * time. PathInFolder and PathFromFolder are a pair: the first shortens a path for keeping in a
 * file, the second expands it again against the folder, which may have moved.
 */
#include "platform/Path.h"

#include "platform/FrontEnd.h"
#include "platform/UserColourFolder.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>

#include <unistd.h>

#include <vector>

namespace platform {
namespace {

bool IsAbsolute(std::string_view path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

// The normalized absolute form of a path, relative ones taken from the current directory.
std::string AbsolutePath(std::string_view path) {
  if (IsAbsolute(path)) return NormalizePath(path);
  char buffer[4096];
  // When the current directory cannot be read, relative paths are taken from the root.
  const std::string current = ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
  return NormalizePath(current + "/" + std::string(path));
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` but for case, or empty.
std::string FindTwin(const std::string& folder, const std::string& name) {
  // An empty folder is the start of a relative path, so the current directory is searched.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    // The first match in directory order wins; with both "A.txt" and "a.TXT" present, that order
    // decides.
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // Keeps the root from giving "//name".
  if (folder == "/") return "/" + name;
  return folder + "/" + name;
}

}  // namespace

// Collects components on a stack, where ".." removes the one before it. "/a/./b/../c" becomes
// "/a/c" and "/../x" becomes "/x", but a relative "../../x" keeps both "..", since nothing before
// them can be removed. The result is never empty: "" and "a/.." give ".".
std::string NormalizePath(std::string_view path) {
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (part.empty() || part == ".") {
    } else if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (part == ".." && absolute) {
      // Above the root is the root.
    } else {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : path) {
    if (c == '/' || c == '\\') {
      flush();
    } else {
      part += c;
    }
  }
  flush();
  std::string result(absolute ? "/" : "");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result.push_back('/');
    result.append(parts[i]);
  }
  return result.empty() ? std::string(".") : result;
}

// Tries the exact path first, then walks it. With "/Data/x.txt" on disk, "/data/X.TXT" finds no
// "/data", takes the twin "Data", then finds "x.txt" inside it.
std::string ResolvePath(std::string_view path) {
  const std::string normal = NormalizePath(path);
  if (Exists(normal)) return normal;
  std::string resolved = normal[0] == '/' ? "/" : "";
  std::size_t start = normal[0] == '/' ? 1 : 0;
  // After the last component, start is one past the size, which ends the loop.
  while (start <= normal.size()) {
    std::size_t end = normal.find('/', start);
    if (end == std::string::npos) end = normal.size();
    const std::string name = normal.substr(start, end - start);
    const bool last = end == normal.size();
    std::string next = Join(resolved, name);
    if (!Exists(next)) {
      const std::string twin = name == ".." ? std::string() : FindTwin(resolved, name);
      if (!twin.empty()) {
        next = Join(resolved, twin);
      } else if (!last) {
        // Only the last component may be missing, as a file about to be created.
        return {};
      }
    }
    resolved = next;
    start = end + 1;
  }
  return resolved;
}

std::string ShownPath(std::string_view path) {
  if (path.empty()) return {};
  std::string resolved = ResolvePath(path);
  return resolved.empty() ? NormalizePath(path) : resolved;
}

std::string ColourFolder(std::string_view hostFolder) {
  const std::string beside = JoinPath(JoinPath(hostFolder, ".."), "color");
  // The installed copy's own folders have no colour folder beside them: theirs is the user's.
  if (!IsInstalledHostFolder(hostFolder)) return beside;
  const std::string existing = ResolvePath(beside);
  if (!existing.empty() && Exists(existing)) return beside;
  std::string reason;
  const std::string user = PrepareUserColourFolder(reason);
  if (!user.empty()) return user;
  // Warns once per process, though each later call tries again to prepare the user's folder.
  static bool warned = false;
  if (!warned) {
    warned = true;
    Warn("the colour folder " + UserColourFolder() + " cannot be made (" + reason +
         "); the shared one is used, read-only");
  }
  return SharedColourFolder();
}

std::string FolderOfCode(const void* address) {
  Dl_info info{};
  link_map* object = nullptr;
  if (::dladdr1(address, &info, reinterpret_cast<void**>(&object), RTLD_DL_LINKMAP) == 0)
    return {};
  // For the program's own code the loader gives the name it was started by, which may be bare
  // or relative to another folder; the kernel knows the program's file.
  std::string path;
  // The loader lists the main program under an empty name, which tells it from a shared library.
  if (object != nullptr && object->l_name[0] == '\0') {
    char buffer[4096];
    // readlink adds no terminator, so the returned length bounds the text.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    path.assign(buffer, static_cast<std::size_t>(n));
  } else if (info.dli_fname != nullptr) {
    path = info.dli_fname;
  } else {
    return {};
  }
  const auto slash = path.rfind('/');
  // "/app" gives "/", "/opt/app" gives "/opt", and a bare "app" gives ".".
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string result(folder);
  if (!result.empty() && result.back() != '/' && result.back() != '\\') result += '/';
  result += name;
  return result;
}

std::string PathInFolder(std::string_view path, std::string_view folder) {
  if (path.empty()) return std::string(path);
  const std::string full = AbsolutePath(path);
  const std::string base = AbsolutePath(folder);
  // The closing slash keeps "/a/bc" from counting as inside "/a/b".
  const std::string prefix = base == "/" ? base : base + "/";
  // The folder itself is not inside itself, so the relative part is never empty.
  if (full.size() > prefix.size() && full.compare(0, prefix.size(), prefix) == 0)
    return full.substr(prefix.size());
  return std::string(path);
}

std::string PathFromFolder(std::string_view kept, std::string_view folder) {
  if (kept.empty() || IsAbsolute(kept)) return std::string(kept);
  return AbsolutePath(JoinPath(folder, kept));
}

}  // namespace platform
