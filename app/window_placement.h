#pragma once
// The main window's placement in the registry, and the rules that turn stored
// numbers into the shown placement and the window's numbers into stored ones.
// No window is involved: the form reads its bounds and state, calls these, and
// applies the result.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/numeric.h"

inline constexpr const char* MainWindowPlacementKey = "Software\\Tessaloom\\Freeware\\Vantrell 1.5\\Main Window";

// Window states as stored.
inline constexpr int32_t WindowStateNormal = 0;
inline constexpr int32_t WindowStateMinimized = 1;
inline constexpr int32_t WindowStateMaximized = 2;

struct TWindowPlacement {
  int32_t Left = 0;  // normal (restored) bounds, in screen pixels, frame included
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t State = WindowStateNormal;
  friend bool operator==(const TWindowPlacement&, const TWindowPlacement&) = default;
};

// The values found in the store; a value that is missing (or holds no integer) is empty.
struct TStoredPlacement {
  std::optional<int32_t> Left, Top, Width, Height, State;
};

// Opens the key without creating it; nothing is read when it does not exist or
// is no regular file. A lack of memory raises EOutOfMemory "Out of memory".
TStoredPlacement ReadStoredPlacement(const std::string& key = MainWindowPlacementKey);

// Opens the key, creating it when missing, and writes Left, Top, Width, Height
// and State in this order. False, with nothing written, when the key cannot be
// created (also when its name holds no regular file); a value that cannot be
// written raises ERegistryException, a lack of memory EOutOfMemory.
bool WriteStoredPlacement(const TWindowPlacement& placement, const std::string& key = MainWindowPlacementKey);

// Restore: the current placement with each stored value that exists put in;
// the state is always normal, whatever was stored, and the bounds are not
// fitted to any screen.
TWindowPlacement RestoredPlacement(const TWindowPlacement& current, const TStoredPlacement& stored);

// The normal bounds as left, top, right, bottom.
TRect NormalBounds(const TWindowPlacement& placement);

// Save: the window's normal bounds (also while it is maximized or minimized)
// and its state, minimized whenever the application is.
TWindowPlacement PlacementToSave(const TRect& normalBounds, int32_t windowState, bool applicationMinimized);
