#pragma once
// The user's special folders. Here they map to the XDG base and user folders:
// application data to $XDG_CONFIG_HOME (else ~/.config), local application data
// to $XDG_DATA_HOME (else ~/.local/share), the profile to the home folder,
// documents and pictures to XDG_DOCUMENTS_DIR and XDG_PICTURES_DIR of
// user-dirs.dirs (else ~/Documents and ~/Pictures), the temporary folder to
// $TMPDIR (else /tmp). The system and Windows folders have no counterpart and
// are reported as none (empty).

#include <cstdint>
#include <string>

enum SpecialFolderKind : int32_t {
  sfAppData = 0,
  sfLocalAppData = 1,
  sfProfile = 2,
  sfSystem = 3,
  sfWindows = 4,
  sfTemp = 5,
  sfPersonal = 6,
  sfPictures = 7,
};

// Shell folder numbers.
inline constexpr int32_t CSIDL_PERSONAL = 5;
inline constexpr int32_t CSIDL_APPDATA = 26;
inline constexpr int32_t CSIDL_LOCAL_APPDATA = 28;
inline constexpr int32_t CSIDL_WINDOWS = 36;
inline constexpr int32_t CSIDL_SYSTEM = 37;
inline constexpr int32_t CSIDL_MYPICTURES = 39;
inline constexpr int32_t CSIDL_PROFILE = 40;

// The folder of a shell folder number, without a trailing separator; never
// created, not checked for existence; empty for a number without a folder.
std::string ShellFolderPath(int32_t csidl);

// The folder of a kind: the temporary folder ends in the separator, the others
// do not; empty when the system has none (and for a kind outside 0 to 7).
std::string SpecialFolderPath(SpecialFolderKind kind);
