/*
 * Resolves special folders from environment variables, the password database and the
 * user-dirs.dirs file, reading nothing else from disk. Home feeds BaseFolder and UserFolder, which
 * ShellFolderPath picks by shell folder number; SpecialFolderPath maps each kind onto a number,
 * except the temporary folder, which it reads from TMPDIR itself.
 */
#include "platform/special_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one both read as empty.
  return value ? value : "";
}

// Folder paths are given without trailing separators, the root excepted.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // "/home/u//" gives "/home/u"; "/" stays "/".
  return path;
}

std::string Home() {
  std::string home = Env("HOME");
  if (!home.empty()) return WithoutTrailingSlash(home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it gives no limit, and a fixed 16384-byte buffer is used then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return WithoutTrailingSlash(found->pw_dir);
  return {};
}

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback below the home folder.
std::string BaseFolder(const char* variable, const char* belowHome) {
  std::string value = Env(variable);
  // A relative value such as "cfg" is ignored in favour of the fallback.
  if (!value.empty() && value.front() == '/') return WithoutTrailingSlash(value);
  std::string home = Home();
  return home.empty() ? std::string() : home + belowHome;
}

// A folder of user-dirs.dirs: lines NAME="$HOME/rest" or NAME="/absolute".
std::string UserFolder(std::string_view name, const char* fallbackBelowHome) {
  std::string home = Home();
  std::string config = BaseFolder("XDG_CONFIG_HOME", "/.config");
  std::string found;
  if (!config.empty()) {
    std::ifstream in(config + "/user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
      std::string_view l(line);
      // Only lines starting with the exact name followed by =" count; a later matching line
      // replaces an earlier one.
      if (l.substr(0, name.size()) != name || l.substr(name.size(), 2) != "=\"") continue;
      l.remove_prefix(name.size() + 2);
      size_t close = l.find('"');
      if (close == std::string_view::npos) continue;
      l = l.substr(0, close);
      // "$HOME/Docs" becomes the home folder plus "/Docs"; "$HOMEX" and a relative path match
      // neither branch and leave the earlier result.
      if (l.substr(0, 5) == "$HOME" && (l.size() == 5 || l[5] == '/'))
        found = home.empty() ? std::string() : home + std::string(l.substr(5));
      else if (!l.empty() && l.front() == '/')
        found = std::string(l);
    }
  }
  if (!found.empty()) return WithoutTrailingSlash(found);
  return home.empty() ? std::string() : home + fallbackBelowHome;
}

}  // namespace

std::string ShellFolderPath(int32_t csidl) {
  switch (csidl) {
    case CSIDL_APPDATA: return BaseFolder("XDG_CONFIG_HOME", "/.config");
    case CSIDL_LOCAL_APPDATA: return BaseFolder("XDG_DATA_HOME", "/.local/share");
    case CSIDL_PROFILE: return Home();
    case CSIDL_PERSONAL: return UserFolder("XDG_DOCUMENTS_DIR", "/Documents");
    case CSIDL_MYPICTURES: return UserFolder("XDG_PICTURES_DIR", "/Pictures");
    default: return {};  // the system and Windows folders among them
  }
}

std::string SpecialFolderPath(SpecialFolderKind kind) {
  switch (kind) {
    case sfAppData: return ShellFolderPath(CSIDL_APPDATA);
    case sfLocalAppData: return ShellFolderPath(CSIDL_LOCAL_APPDATA);
    case sfProfile: return ShellFolderPath(CSIDL_PROFILE);
    case sfSystem: return ShellFolderPath(CSIDL_SYSTEM);
    case sfWindows: return ShellFolderPath(CSIDL_WINDOWS);
    case sfTemp: {
      std::string temp = Env("TMPDIR");
      if (temp.empty() || temp.front() != '/') temp = "/tmp";
      // TMPDIR "/var/tmp" gives "/var/tmp/"; an unset or relative one gives "/tmp/".
      if (temp.back() != '/') temp += '/';
      return temp;
    }
    case sfPersonal: return ShellFolderPath(CSIDL_PERSONAL);
    case sfPictures: return ShellFolderPath(CSIDL_MYPICTURES);
  }
  // Reached only for a value outside the enumerators.
  return {};
}
